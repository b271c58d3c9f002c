#pragma once

#include <QString>

#include <exception>

namespace records {

// The runtime's I/O error: raised by a failing operation on an existing record file.
// Nothing in the record code catches it; the event handler that called ends there and
// the default error report shows text().
class IoError : public std::exception {
public:
    explicit IoError(int code) : m_code(code) {}
    int code() const { return m_code; }
    QString text() const;
    const char* what() const noexcept override { return "I/O error"; }

private:
    int m_code;
};

// The text of an I/O error code: 2 "File not found", 3 "Invalid filename",
// 4 "Too many open files", 5 "File access denied", 100 "Read beyond end of file",
// 101 "Disk full", 106 "Invalid numeric input", otherwise "I/O error %d".
QString ioErrorText(int code);

inline constexpr int kIoErrorFileNotFound = 2;
inline constexpr int kIoErrorInvalidFilename = 3;
inline constexpr int kIoErrorTooManyOpenFiles = 4;
inline constexpr int kIoErrorAccessDenied = 5;
inline constexpr int kIoErrorReadBeyondEnd = 100;
inline constexpr int kIoErrorDiskFull = 101;
inline constexpr int kIoErrorFileNotOpen = 103;
// A system error without a runtime code of its own: this base plus the errno value, so
// the report ("I/O error 1005" for EIO) never collides with the codes above.
inline constexpr int kIoErrorSystemBase = 1000;

// The code for a failed system call: ENOENT 2; ENOTDIR, ENAMETOOLONG, ELOOP 3;
// EMFILE, ENFILE 4; EACCES, EPERM, EROFS, ETXTBSY 5; ENOSPC, EDQUOT, EFBIG 101;
// EBADF 103; anything else kIoErrorSystemBase + errno.
int ioErrorCodeFromErrno(int error);

} // namespace records
