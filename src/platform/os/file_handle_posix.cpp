// The record files' handle on POSIX systems.
#include "platform/file_handle.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

FileError lastError()
{
    return fileErrorFromSystem(errno);
}

constexpr FileError kNotOpen{FileFault::NotOpen, EBADF};

// One positioned read or write, started again when a signal interrupts it.
template <class Transfer> FileResult transferOnce(Transfer transfer, int& done)
{
    ssize_t n = 0;
    do {
        n = transfer();
    } while (n < 0 && errno == EINTR);
    if (n < 0)
        return lastError();
    done = static_cast<int>(n);
    return std::nullopt;
}

} // namespace

FileError fileErrorFromSystem(int systemCode)
{
    switch (systemCode) {
    case ENOENT:
        return {FileFault::NotFound, systemCode};
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return {FileFault::BadName, systemCode};
    case EMFILE:
    case ENFILE:
        return {FileFault::TooManyOpen, systemCode};
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
    // A folder, or a socket or device without a driver behind it: not a file to use.
    case EISDIR:
    case ENXIO:
    case ENODEV:
        return {FileFault::AccessDenied, systemCode};
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return {FileFault::NoSpace, systemCode};
    case EBADF:
        return {FileFault::NotOpen, systemCode};
    default:
        return {FileFault::Other, systemCode};
    }
}

int reportedSystemCode(const FileError& error)
{
    return 1000 + error.systemCode;
}

bool existsAsNonFolder(const char* name)
{
    struct stat st {};
    return ::stat(name, &st) == 0 && !S_ISDIR(st.st_mode);
}

FileResult FileHandle::open(const char* name, Missing missing)
{
    release();
    // Non-blocking, so a FIFO put in the file's place cannot hang the open; the check
    // below then refuses it.
    constexpr int kFlags = O_RDWR | O_CLOEXEC | O_NONBLOCK;
    int fd = -1;
    const auto attempt = [&](int extra, mode_t mode) {
        do {
            fd = ::open(name, kFlags | extra, mode);
        } while (fd < 0 && errno == EINTR);
    };
    bool created = false;
    if (missing == Missing::CreatePrivate) {
        // O_EXCL first, so a file that appears meanwhile is opened as it is, never replaced
        // (a link standing at the name counts as there, and is not followed to be made).
        attempt(O_CREAT | O_EXCL, 0600);
        created = fd >= 0;
    }
    bool throughLink = false;
    if (!created) {
        // A link is followed only when it is the user's own: another user's link in a
        // shared folder would have us write into whatever file of ours it names.
        struct stat entry {};
        if (::lstat(name, &entry) != 0)
            return lastError();
        throughLink = S_ISLNK(entry.st_mode);
        if (throughLink && entry.st_uid != ::geteuid())
            return FileError{FileFault::AccessDenied, EACCES};
        attempt(throughLink ? 0 : O_NOFOLLOW, 0);
        // A link put there since it was looked at.
        if (fd < 0 && errno == ELOOP && !throughLink)
            return FileError{FileFault::AccessDenied, EACCES};
    }
    if (fd < 0)
        return lastError();

    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const FileError error = lastError();
        ::close(fd);
        return error;
    }
    // Only an ordinary file of the user's that no one else may write to: another user's
    // file, or one others may change, could be read by them or filled with their records.
    const bool own =
        S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
    struct stat link {};
    const bool linkStillOurs =
        !throughLink ||
        (::lstat(name, &link) == 0 && S_ISLNK(link.st_mode) && link.st_uid == ::geteuid());
    if (!own || !linkStillOurs) {
        ::close(fd);
        return FileError{FileFault::AccessDenied, EACCES};
    }
    m_handle = fd;
    return std::nullopt;
}

FileResult FileHandle::size(std::int64_t& bytes) const
{
    if (!isOpen())
        return kNotOpen;
    struct stat st {};
    if (::fstat(static_cast<int>(m_handle), &st) != 0)
        return lastError();
    bytes = st.st_size;
    return std::nullopt;
}

FileResult FileHandle::read(std::int64_t pos, void* data, int count, int& done) const
{
    done = 0;
    if (!isOpen())
        return kNotOpen;
    return transferOnce(
        [&] {
            return ::pread(static_cast<int>(m_handle), data, static_cast<size_t>(count),
                           static_cast<off_t>(pos));
        },
        done);
}

FileResult FileHandle::write(std::int64_t pos, const void* data, int count, int& done) const
{
    done = 0;
    if (!isOpen())
        return kNotOpen;
    return transferOnce(
        [&] {
            return ::pwrite(static_cast<int>(m_handle), data, static_cast<size_t>(count),
                            static_cast<off_t>(pos));
        },
        done);
}

FileResult FileHandle::truncate(std::int64_t bytes) const
{
    if (!isOpen())
        return kNotOpen;
    if (::ftruncate(static_cast<int>(m_handle), static_cast<off_t>(bytes)) != 0)
        return lastError();
    return std::nullopt;
}

FileResult FileHandle::sync() const
{
    if (!isOpen())
        return kNotOpen;
    if (::fsync(static_cast<int>(m_handle)) != 0)
        return lastError();
    return std::nullopt;
}

FileResult FileHandle::lock() const
{
    if (!isOpen())
        return kNotOpen;
    int result = 0;
    do {
        result = ::flock(static_cast<int>(m_handle), LOCK_EX);
    } while (result != 0 && errno == EINTR);
    if (result != 0)
        return lastError();
    return std::nullopt;
}

void FileHandle::unlock() const noexcept
{
    if (isOpen())
        ::flock(static_cast<int>(m_handle), LOCK_UN);
}

bool FileHandle::isNamedBy(const char* name) const
{
    if (!isOpen())
        return false;
    struct stat opened {};
    struct stat named {};
    return ::fstat(static_cast<int>(m_handle), &opened) == 0 && ::stat(name, &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

FileResult FileHandle::close()
{
    if (!isOpen())
        return std::nullopt;
    const int fd = static_cast<int>(m_handle);
    m_handle = kClosed;
    // Linux releases the handle even when close reports an error, so it is never retried.
    if (::close(fd) != 0 && errno != EINTR)
        return lastError();
    return std::nullopt;
}

void FileHandle::release() noexcept
{
    if (isOpen())
        ::close(static_cast<int>(m_handle));
    m_handle = kClosed;
}

} // namespace platform
