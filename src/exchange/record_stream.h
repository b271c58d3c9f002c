// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/contact_record.h"
#include "records/history_record.h"

#include <cstdint>
#include <functional>

namespace exchange {

// How a streamed read of a record file ended.
struct StreamEnd {
    std::int64_t records = 0; // whole records handed on
    int failure = 0;          // the I/O error code that stopped the reading; 0 when none did
};

// Each record of the file as it is read, in file order.
template <class Record> using RecordStep = std::function<void(const Record&)>;
// Runs after the records of each block have been handed on: where output is flushed.
using BlockEnd = std::function<void()>;

// Reads rec.dat (ctinfo.dat) of the working directory in blocks from its start to its end
// and hands each whole record on as soon as its block has been read, so memory stays one
// block whatever the size of the file and the first records are out before the last are
// read. Records appended meanwhile are read too. The file is opened as the window opens
// it (for reading and writing, shared): one that may not be written fails as it does
// there. A last record cut short fails with "Read beyond end of file" (100) after every
// whole record before it; a failure ends the reading and is returned, never raised.
StreamEnd streamHistoryRecords(const RecordStep<records::HistoryRecord>& step,
                               const BlockEnd& blockEnd = {});
StreamEnd streamContactRecords(const RecordStep<records::ContactRecord>& step,
                               const BlockEnd& blockEnd = {});

} // namespace exchange
