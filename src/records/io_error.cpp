#include "records/io_error.h"

#include <cerrno>

namespace records {

QString ioErrorText(int code)
{
    switch (code) {
    case 2:
        return QStringLiteral("File not found");
    case 3:
        return QStringLiteral("Invalid filename");
    case 4:
        return QStringLiteral("Too many open files");
    case 5:
        return QStringLiteral("File access denied");
    case 100:
        return QStringLiteral("Read beyond end of file");
    case 101:
        return QStringLiteral("Disk full");
    case 106:
        return QStringLiteral("Invalid numeric input");
    default:
        return QStringLiteral("I/O error %1").arg(code);
    }
}

int ioErrorCodeFromErrno(int error)
{
    switch (error) {
    case ENOENT:
        return kIoErrorFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return kIoErrorInvalidFilename;
    case EMFILE:
    case ENFILE:
        return kIoErrorTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
        return kIoErrorAccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return kIoErrorDiskFull;
    case EBADF:
        return kIoErrorFileNotOpen;
    default:
        return kIoErrorSystemBase + error;
    }
}

QString IoError::text() const
{
    return ioErrorText(m_code);
}

} // namespace records
