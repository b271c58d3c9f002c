// SPDX-License-Identifier: GPL-3.0-or-later
// Whose a file is, on Windows: the settings and records live in folders of the user's
// profile or working folder, whose access lists other users do not pass; an ordinary file
// there is taken as the user's own.
#include "platform/own_files.h"

#include <QFileInfo>

namespace platform {

Ownership ownershipOf(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return Ownership::Missing;
    return info.isFile() && !info.isSymLink() ? Ownership::Own : Ownership::Foreign;
}

} // namespace platform
