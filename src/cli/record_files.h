#pragma once

#include <QString>

namespace cli {

enum class RecordFileState {
    Missing,
    Ordinary,
    // Something other than an ordinary file holds the name: a directory, a pipe, a device.
    NotOrdinary,
};

// What holds the record file's name in the working directory (a link is followed).
RecordFileState recordFileState(const char* name);

// "rec.dat: <error text>" for an I/O error code, as the command line reports it.
QString recordFileError(const char* name, int code);

} // namespace cli
