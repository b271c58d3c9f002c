// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/history_file.h"
#include "records/history_record.h"
#include "records/record_file.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace records {

// The history viewer's lines of "rec.dat", read from the file only when one is asked for,
// so opening costs the same for ten records as for ten million and memory stays small:
// line 0 is the separator; record n (from 1) gives lines 3n-2 (record line), 3n-1 (content
// line) and 3n (separator).
class HistoryLines {
public:
    // The most records offered, so every line number (and one line more) fits an int.
    static constexpr std::int64_t kMaxRecords = (INT32_MAX - 2) / 3;

    // Opens "rec.dat" as history's read-all does and counts its whole records at this
    // moment; records appended later are not seen. history's buffer is left as reading every
    // record would leave it. No file: no records. Raises IoError as the read-all does: a file
    // that cannot be opened leaves no records; a partial last record raises "Read beyond end
    // of file" after the whole records before it have been counted.
    void open(HistoryFile& history);

    std::int64_t recordCount() const { return m_records; }
    // Whole records beyond kMaxRecords, not offered.
    std::int64_t leftOut() const { return m_leftOut; }
    std::int64_t lineCount() const { return 3 * m_records + 1; }

    // Line `index` (0 to lineCount() - 1). Raises IoError when the record can no longer be
    // read (another program cut the file meanwhile, or the device fails).
    QString line(std::int64_t index);

    // After line(failedLine) raised: offers only the records before that line's record
    // that the file still holds whole.
    void dropUnreadable(std::int64_t failedLine);

private:
    static constexpr int kBlockRecords = 256;
    struct Block {
        std::int64_t first = -1; // number of the first record held, from 0
        std::int64_t count = 0;
        std::vector<HistoryRecord> records;
    };

    const HistoryRecord& record(std::int64_t zeroBased);

    RecordFile m_file{kHistoryFileName};
    std::int64_t m_records = 0;
    std::int64_t m_leftOut = 0;
    // The two blocks used last: a screen that straddles a block boundary reads each once.
    std::array<Block, 2> m_blocks;
    int m_lastBlock = 0;
};

} // namespace records
