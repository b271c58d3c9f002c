// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/io_error.h"

#include <QCoreApplication>

namespace records {

// Turns a failed file operation into a number and that number into translated text. A
// platform::FileError goes through ioErrorCode, the resulting code can travel in an IoError, and
// ioErrorText words it, with fileErrorText putting the file's name in front. The two switches have
// to be kept in step: a code without a case in ioErrorText still gets a text, but only the
// numbered one, as kIoErrorFileNotOpen does with "I/O error 103".
QString ioErrorText(int code)
{
    switch (code) {
    case 2:
        return QCoreApplication::translate("records::IoError", "File not found");
    case 3:
        return QCoreApplication::translate("records::IoError", "Invalid filename");
    case 4:
        return QCoreApplication::translate("records::IoError", "Too many open files");
    case 5:
        return QCoreApplication::translate("records::IoError", "File access denied");
    case 100:
        return QCoreApplication::translate("records::IoError", "Read beyond end of file");
    case 101:
        return QCoreApplication::translate("records::IoError", "Disk full");
    case 106:
        return QCoreApplication::translate("records::IoError", "Invalid numeric input");
    case kIoErrorLinkedFile:
        return QCoreApplication::translate(
            "records::IoError", "The file has other names (hard links), so it is not used");
    case kIoErrorSharedFolder:
        return QCoreApplication::translate("records::IoError",
                                           "Other users may write to this folder, so no records "
                                           "are kept in it");
    case kIoErrorOpenToOthers:
        return QCoreApplication::translate("records::IoError",
                                           "Other users may read this file or its folder, so it "
                                           "is not used");
    default:
        // Numbers passed through from the system also end up here unless they equal one of the
        // cases above: 28 gives "I/O error 28".
        return QCoreApplication::translate("records::IoError", "I/O error %1").arg(code);
    }
}

QString fileErrorText(const char* fileName, const QString& errorText)
{
    // The name is held as bytes in the local encoding, so it is decoded here before it is joined
    // to the text.
    return QString::fromLocal8Bit(fileName) + QLatin1String(": ") + errorText;
}

QString fileErrorText(const char* fileName, int code)
{
    return fileErrorText(fileName, ioErrorText(code));
}

int ioErrorCode(const platform::FileError& error)
{
    // There is no default case, so a compiler that checks enum switches can report a newly added
    // fault that has no code yet.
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
    case platform::FileFault::Linked:
        return kIoErrorLinkedFile;
    case platform::FileFault::SharedFolder:
        return kIoErrorSharedFolder;
    case platform::FileFault::OpenToOthers:
        return kIoErrorOpenToOthers;
    case platform::FileFault::Other:
        break;
    }
    return platform::reportedSystemCode(error);
}

QString IoError::text() const
{
    // Worded at each call, since the exception carries only the number: the text follows the
    // language in use when it is shown.
    return ioErrorText(m_code);
}

} // namespace records
