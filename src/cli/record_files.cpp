/*
 * Tells what holds a name in the working directory and words I/O errors about it, reading the name
 * in the local 8-bit encoding; a link whose target is gone counts as missing.
 */
#include "cli/record_files.h"

#include "records/io_error.h"

#include <QFileInfo>

namespace cli {

RecordFileState recordFileState(const char* name)
{
    const QFileInfo info(QString::fromLocal8Bit(name));
    if (!info.exists())
        return RecordFileState::Missing;
    return info.isFile() ? RecordFileState::Ordinary : RecordFileState::NotOrdinary;
}

QString recordFileError(const char* name, int code)
{
    return QString::fromLocal8Bit(name) + QLatin1String(": ") + records::ioErrorText(code);
}

} // namespace cli
