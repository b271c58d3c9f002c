#include "records/record_file.h"

#include "records/io_error.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace records {

RecordFile::~RecordFile()
{
    close();
}

bool RecordFile::exists() const
{
    struct stat st {};
    return ::stat(m_name, &st) == 0 && !S_ISDIR(st.st_mode);
}

int RecordFile::tryOpen(int flags)
{
    close();
    int fd = -1;
    do {
        fd = ::open(m_name, flags | O_RDWR | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return errno;
    m_fd = fd;
    return 0;
}

void RecordFile::openExisting()
{
    if (const int error = tryOpen(0))
        throw IoError(ioErrorCodeFromErrno(error));
}

void RecordFile::openOrCreate()
{
    // O_EXCL first, so a file that appears meanwhile is opened as it is, never replaced.
    int error = tryOpen(O_CREAT | O_EXCL);
    if (error == EEXIST)
        error = tryOpen(0);
    if (error)
        throw IoError(ioErrorCodeFromErrno(error));
}

int RecordFile::fd() const
{
    if (m_fd < 0)
        throw IoError(kIoErrorFileNotOpen);
    return m_fd;
}

std::int64_t RecordFile::size() const
{
    struct stat st {};
    if (::fstat(fd(), &st) != 0)
        throw IoError(ioErrorCodeFromErrno(errno));
    return st.st_size;
}

void RecordFile::readAt(std::int64_t pos, void* data, int count) const
{
    const int handle = fd();
    auto* dst = static_cast<char*>(data);
    int done = 0;
    while (done < count) {
        const ssize_t n = ::pread(handle, dst + done, static_cast<size_t>(count - done),
                                  static_cast<off_t>(pos + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw IoError(ioErrorCodeFromErrno(errno));
        if (n == 0)
            throw IoError(kIoErrorReadBeyondEnd);
        done += static_cast<int>(n);
    }
}

void RecordFile::writeAt(std::int64_t pos, const void* data, int count) const
{
    const int handle = fd();
    const std::int64_t sizeBefore = size();
    // A write that fails part-way is taken back as far as it grew the file: a torn
    // record would otherwise stay behind and read as a record of its own.
    const auto fail = [&](int code) {
        struct stat st {};
        if (::fstat(handle, &st) == 0 && st.st_size > sizeBefore)
            (void)::ftruncate(handle, static_cast<off_t>(sizeBefore));
        throw IoError(code);
    };
    const auto* src = static_cast<const char*>(data);
    int done = 0;
    while (done < count) {
        const ssize_t n = ::pwrite(handle, src + done, static_cast<size_t>(count - done),
                                   static_cast<off_t>(pos + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            fail(ioErrorCodeFromErrno(errno));
        if (n == 0)
            fail(kIoErrorDiskFull);
        done += static_cast<int>(n);
    }
}

void RecordFile::closeChecked()
{
    if (m_fd < 0)
        return;
    const int handle = m_fd;
    m_fd = -1;
    // Linux releases the handle even when close reports an error, so it is never retried.
    if (::close(handle) != 0 && errno != EINTR)
        throw IoError(ioErrorCodeFromErrno(errno));
}

void RecordFile::close() noexcept
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

} // namespace records
