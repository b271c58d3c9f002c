// SPDX-License-Identifier: GPL-3.0-or-later
// The data protection's key file on POSIX systems.
#include "platform/key_file.h"

#include "platform/private_files.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// A folder that someone else may write to, or owns (and so may open to writing at any
// time), lets that someone swap the key.
bool folderIsSafe(const QString& path)
{
    struct stat folder {};
    const QByteArray native = QFile::encodeName(QFileInfo(path).absolutePath());
    return ::stat(native.constData(), &folder) == 0 && S_ISDIR(folder.st_mode) &&
           folder.st_uid == ::geteuid() && (folder.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// A single write() may take only part of the buffer, so the loop goes on from what is already put:
// of 32 bytes with 20 taken, the next call starts at offset 20 and asks for 12.
bool writeAll(int fd, const unsigned char* bytes, std::size_t size)
{
    std::size_t put = 0;
    while (put < size) {
        const ssize_t n = ::write(fd, bytes + put, size - put);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero counts as failure too; otherwise the loop could spin without progress.
        if (n <= 0)
            return false;
        put += static_cast<std::size_t>(n);
    }
    return true;
}

// Flushing a file does not flush the folder entry that names it, so the folder gets its own
// fsync(). Failure is ignored: by then the key is already in place.
void syncFolder(const QByteArray& folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
    }
}

} // namespace

KeyFileRead readKeyFile(const QString& path, unsigned char* out, std::size_t size)
{
    const QByteArray native = QFile::encodeName(path);
    // O_NOFOLLOW makes a link at the name fail to open, which ends as Refused. O_NONBLOCK keeps
    // the open from waiting on a FIFO without a writer; the S_ISREG test then turns it down.
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return errno == ENOENT ? KeyFileRead::Missing : KeyFileRead::Refused;

    struct stat info {};
    // The checks go through the open descriptor, so they hold for the very file read below, even
    // if the name is swapped meanwhile. Mode 0600 passes; 0640 leaves 040 under the mask and is
    // refused.
    const bool safe = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                      info.st_uid == ::geteuid() && (info.st_mode & 077) == 0 && folderIsSafe(path);
    KeyFileRead result = KeyFileRead::Refused;
    if (safe) {
        std::size_t got = 0;
        bool failed = false;
        while (got < size) {
            const ssize_t n = ::read(fd, out + got, size - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                failed = true;
            if (n <= 0)
                break;
            got += static_cast<std::size_t>(n);
        }
        // The file must hold exactly size bytes. With size 32, a 33-byte file yields one more byte
        // here, and the result stays Refused. Bytes may already be in out then, so only Read makes
        // them usable.
        unsigned char extra = 0;
        if (failed)
            result = KeyFileRead::Refused;
        else if (got < size)
            result = KeyFileRead::TooShort;
        else if (::read(fd, &extra, 1) == 0)
            result = KeyFileRead::Read;
    }
    ::close(fd);
    return result;
}

bool installKeyFile(const QString& path, const unsigned char* bytes, std::size_t size, bool replace)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!makePrivateFolders(folder) || !folderIsSafe(path))
        return false;
    const QByteArray target = QFile::encodeName(path);
    // The temporary file stands in the target's own folder because rename() and link() cannot
    // cross file systems. mkostemp() writes the chosen name back into this array.
    QByteArray temporary = QFile::encodeName(folder + QStringLiteral("/.user.key-XXXXXX"));
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC); // made 0600
    if (fd < 0)
        return false;
    // The contents reach the disk before the name does, so a crash cannot leave the final name on
    // a half-written key.
    bool ok = ::fchmod(fd, 0600) == 0 && writeAll(fd, bytes, size) && ::fsync(fd) == 0;
    if (::close(fd) != 0)
        ok = false;
    if (ok) {
        // link() never replaces what stands at the name; rename() does, in one step.
        ok = replace ? ::rename(temporary.constData(), target.constData()) == 0
                     : ::link(temporary.constData(), target.constData()) == 0;
    }
    // After link() the file has two names and the temporary one must go; after a successful
    // rename() it is already gone.
    if (!ok || !replace)
        ::unlink(temporary.constData());
    if (ok)
        syncFolder(QFile::encodeName(folder));
    return ok;
}

} // namespace platform
