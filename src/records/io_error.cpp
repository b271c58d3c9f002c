#include "records/io_error.h"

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

QString fileErrorText(const char* fileName, const QString& errorText)
{
    return QString::fromLocal8Bit(fileName) + QLatin1String(": ") + errorText;
}

QString fileErrorText(const char* fileName, int code)
{
    return fileErrorText(fileName, ioErrorText(code));
}

int ioErrorCode(const platform::FileError& error)
{
    switch (error.fault) {
    case platform::FileFault::NotFound:
        return kIoErrorFileNotFound;
    case platform::FileFault::BadName:
        return kIoErrorInvalidFilename;
    case platform::FileFault::TooManyOpen:
        return kIoErrorTooManyOpenFiles;
    case platform::FileFault::AccessDenied:
        return kIoErrorAccessDenied;
    case platform::FileFault::NoSpace:
        return kIoErrorDiskFull;
    case platform::FileFault::NotOpen:
        return kIoErrorFileNotOpen;
    case platform::FileFault::Other:
        break;
    }
    return platform::reportedSystemCode(error);
}

QString IoError::text() const
{
    return ioErrorText(m_code);
}

} // namespace records
