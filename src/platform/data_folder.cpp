// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/data_folder.h"

#include <QDir>

namespace platform {

// Joins the path as text only; no folder is created or checked here.
QString programDataPath(const QString& name)
{
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    // An unset variable and an empty one both read as empty.
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/Quorvalis/") + name;
}

} // namespace platform
