// SPDX-License-Identifier: GPL-3.0-or-later
// The record files' handle on POSIX systems.
#include "platform/file_handle.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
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

// The folder part of a name ("." for a bare one) and the last part.
std::pair<std::string, std::string> splitName(const std::string& name)
{
    const std::size_t slash = name.rfind('/');
    if (slash == std::string::npos)
        return {".", name};
    return {slash == 0 ? "/" : name.substr(0, slash), name.substr(slash + 1)};
}

// The user's own group of one (a "user private group"): the user's primary group, named
// as the user, with no one else listed in it. Writable by that group is writable by the
// user alone.
bool isPrivateGroup(gid_t gid)
{
    if (gid != ::getegid())
        return false;
    const passwd* user = ::getpwuid(::geteuid());
    const group* own = ::getgrgid(gid);
    if (user == nullptr || own == nullptr || std::strcmp(own->gr_name, user->pw_name) != 0)
        return false;
    for (char** member = own->gr_mem; *member != nullptr; ++member) {
        if (std::strcmp(*member, user->pw_name) != 0)
            return false;
    }
    return true;
}

// Other users may add, swap or link files in the folder: it is writable by them and not
// sticky (a sticky folder, /tmp's kind, lets nobody touch another's files).
bool othersMayWrite(const struct stat& folder)
{
    if ((folder.st_mode & S_ISVTX) != 0)
        return false;
    if ((folder.st_mode & S_IWOTH) != 0)
        return true;
    return (folder.st_mode & S_IWGRP) != 0 && !isPrivateGroup(folder.st_gid);
}

constexpr FileError kSharedFolder{FileFault::SharedFolder, EACCES};

bool writeAll(int fd, const char* bytes, std::int64_t size)
{
    std::int64_t put = 0;
    while (put < size) {
        const ssize_t n = ::write(fd, bytes + put, static_cast<size_t>(size - put));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        put += n;
    }
    return true;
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
    {
        struct stat folder {};
        const std::string where = splitName(name).first;
        if (::stat(where.c_str(), &folder) == 0 && othersMayWrite(folder))
            return kSharedFolder;
    }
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
    // A second name for the file, made by someone who can read or grow it through theirs.
    if (st.st_nlink > 1) {
        ::close(fd);
        return FileError{FileFault::Linked, EMLINK};
    }
    m_handle = fd;
    return std::nullopt;
}

FileResult FileHandle::replaceWith(const char* name, const char* bytes, std::int64_t size) const
{
    if (!isOpen())
        return kNotOpen;
    struct stat opened {};
    if (::fstat(static_cast<int>(m_handle), &opened) != 0)
        return lastError();

    // The folder that holds the file: the name's own, or through the user's own link (the
    // only kind open() follows) the folder of the file it leads to.
    auto [folderName, leaf] = splitName(name);
    const auto openFolder = [](int at, const std::string& path) {
        return ::openat(at, path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    };
    int folder = openFolder(AT_FDCWD, folderName);
    if (folder < 0)
        return lastError();
    struct stat entry {};
    if (::fstatat(folder, leaf.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISLNK(entry.st_mode)) {
        std::string target(4096, '\0');
        const ssize_t length = ::readlinkat(folder, leaf.c_str(), target.data(), target.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= target.size() ||
            entry.st_uid != ::geteuid()) {
            ::close(folder);
            return FileError{FileFault::AccessDenied, EACCES};
        }
        target.resize(static_cast<std::size_t>(length));
        auto [targetFolder, targetLeaf] = splitName(target);
        const int linked = openFolder(target.front() == '/' ? AT_FDCWD : folder, targetFolder);
        const FileError openError = lastError();
        ::close(folder);
        if (linked < 0)
            return openError;
        folder = linked;
        leaf = targetLeaf;
    }
    const auto fail = [&folder](FileError error) {
        ::close(folder);
        return error;
    };
    struct stat folderState {};
    if (::fstat(folder, &folderState) != 0)
        return fail(lastError());
    if (othersMayWrite(folderState))
        return fail(kSharedFolder);
    // The folder must name the very file that was checked and read: anything else standing
    // there now (a link, another file) is no book of this program's.
    if (::fstatat(folder, leaf.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0)
        return fail(lastError());
    if (!S_ISREG(entry.st_mode) || entry.st_dev != opened.st_dev || entry.st_ino != opened.st_ino)
        return fail(FileError{FileFault::AccessDenied, EACCES});

    std::string temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".%d-%d.new", static_cast<int>(::getpid()), attempt);
        temporary = "." + leaf + suffix;
        fd = ::openat(folder, temporary.c_str(),
                      O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0 && errno != EEXIST)
            return fail(lastError());
    }
    if (fd < 0)
        return fail(FileError{FileFault::AccessDenied, EEXIST});
    bool ok =
        ::fchmod(fd, opened.st_mode & 07777) == 0 && writeAll(fd, bytes, size) && ::fsync(fd) == 0;
    const int writeError = errno;
    if (::close(fd) != 0)
        ok = false;
    if (ok && ::renameat(folder, temporary.c_str(), folder, leaf.c_str()) == 0) {
        (void)::fsync(folder);
        ::close(folder);
        return std::nullopt;
    }
    const FileError error = fileErrorFromSystem(ok ? errno : writeError);
    ::unlinkat(folder, temporary.c_str(), 0);
    return fail(error);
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

FileResult FileHandle::tryLock(bool& taken) const
{
    taken = false;
    if (!isOpen())
        return kNotOpen;
    int result = 0;
    do {
        result = ::flock(static_cast<int>(m_handle), LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
        taken = true;
        return std::nullopt;
    }
    if (errno == EWOULDBLOCK)
        return std::nullopt;
    return lastError();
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
