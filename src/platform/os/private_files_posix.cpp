// SPDX-License-Identifier: GPL-3.0-or-later
// Private files and folders on POSIX systems.
#include "platform/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

// Creates folders and files for the user alone and reports how existing ones may be accessed. The
// modes 0700 and 0600 are given at creation, so there is no moment with wider access, and
// createPrivateFile() builds the parent folders first. Folders already there keep their
// permissions, and the closing isDir() catches a file standing at the path.
bool makePrivateFolders(const QString& path)
{
    const QStringList parts = QDir::cleanPath(QFileInfo(path).absoluteFilePath())
                                  .split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString folder;
    for (const QString& part : parts) {
        folder += QLatin1Char('/');
        folder += part;
        const QByteArray native = QFile::encodeName(folder);
        if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return QFileInfo(path).isDir();
}

bool createPrivateFile(const QString& path)
{
    if (!makePrivateFolders(QFileInfo(path).absolutePath()))
        return false;
    const QByteArray native = QFile::encodeName(path);
    // O_EXCL makes an existing file, or a link at the name, a failure.
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    return ::close(fd) == 0;
}

bool canReadAndWrite(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// Empty means either private or not readable by stat: 0600 gives nothing, 0644 comes back whole
// because 0644 & 0077 is 0044.
std::optional<int> permissionsOpenToOthers(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat entry {};
    if (::stat(native.constData(), &entry) != 0)
        return std::nullopt;
    const int permissions = static_cast<int>(entry.st_mode & 07777);
    if ((permissions & (S_IRWXG | S_IRWXO)) == 0)
        return std::nullopt;
    return permissions;
}

} // namespace platform
