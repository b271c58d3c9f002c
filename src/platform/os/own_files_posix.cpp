// SPDX-License-Identifier: GPL-3.0-or-later
// Whose a file is, on POSIX systems.
#include "platform/own_files.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

Ownership ownershipOf(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat entry {};
    // lstat() looks at the entry itself, so a link leading nowhere is still found here and ends as
    // Foreign.
    if (::lstat(native.constData(), &entry) != 0)
        return Ownership::Missing;
    const uid_t user = ::geteuid();
    if (S_ISLNK(entry.st_mode)) {
        // stat() overwrites entry with what the link leads to, so the test below judges the
        // target, not the link.
        if (entry.st_uid != user || ::stat(native.constData(), &entry) != 0)
            return Ownership::Foreign;
    }
    const bool own = S_ISREG(entry.st_mode) && entry.st_uid == user &&
                     (entry.st_mode & (S_IWGRP | S_IWOTH)) == 0;
    return own ? Ownership::Own : Ownership::Foreign;
}

} // namespace platform
