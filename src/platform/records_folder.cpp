// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/records_folder.h"

#include <QDir>
#include <QStandardPaths>

namespace platform {

// Settles on one folder under the user's documents and enters it; the directory change is tried
// only after mkpath succeeds, so a failed creation leaves the process where it was.
QString desktopRecordsFolder()
{
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        documents = QDir::homePath() + QStringLiteral("/Documents");
    return QDir(documents).filePath(QStringLiteral("Quorvalis"));
}

bool enterDesktopRecordsFolder()
{
    const QString folder = desktopRecordsFolder();
    return QDir().mkpath(folder) && QDir::setCurrent(folder);
}

} // namespace platform
