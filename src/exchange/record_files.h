// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace exchange {

enum class RecordFileState {
    Missing,
    Ordinary,
    // Something other than an ordinary file holds the name: a directory, a pipe, a device.
    NotOrdinary,
};

// What holds the record file's name in the working directory (a link is followed).
RecordFileState recordFileState(const char* name);

} // namespace exchange
