// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/history_lines.h"

#include "records/history_file.h"
#include "records/history_text.h"
#include "records/io_error.h"

#include <algorithm>

namespace records {

void HistoryLines::open(HistoryFile& history)
{
    m_records = 0;
    m_leftOut = 0;
    m_blocks = {};
    if (!m_file.exists())
        return;
    // Opened for writing too, as the read-all does: a file that may not be written fails here.
    m_file.openExisting();

    const std::int64_t size = m_file.size();
    const std::int64_t whole = size / kHistoryRecordSize;
    if (whole > 0) {
        // The read-all leaves the last record it read in the history's buffer, whose tails
        // the next append carries; the same bytes stay there here.
        history.readRecordAt(m_file, (whole - 1) * kHistoryRecordSize);
    }
    m_records = std::min(whole, kMaxRecords);
    m_leftOut = whole - m_records;
    if (size % kHistoryRecordSize != 0) {
        // Fails as the read-all does at the partial record, over the same buffer.
        history.readRecordAt(m_file, whole * kHistoryRecordSize);
    }
}

const HistoryRecord& HistoryLines::record(std::int64_t zeroBased)
{
    for (const Block& block : m_blocks) {
        if (zeroBased >= block.first && zeroBased < block.first + block.count)
            return block.records[static_cast<std::size_t>(zeroBased - block.first)];
    }
    m_lastBlock = 1 - m_lastBlock;
    Block& block = m_blocks[static_cast<std::size_t>(m_lastBlock)];
    block.first = -1;
    const std::int64_t first = zeroBased / kBlockRecords * kBlockRecords;
    const std::int64_t count = std::min<std::int64_t>(kBlockRecords, m_records - first);
    block.records.resize(static_cast<std::size_t>(count));
    m_file.readAt(first * kHistoryRecordSize, block.records.data(),
                  static_cast<int>(count * kHistoryRecordSize));
    block.first = first;
    block.count = count;
    return block.records[static_cast<std::size_t>(zeroBased - first)];
}

void HistoryLines::dropUnreadable(std::int64_t failedLine)
{
    std::int64_t keep = std::max<std::int64_t>(0, (failedLine - 1) / 3);
    try {
        keep = std::min(keep, m_file.size() / kHistoryRecordSize);
    } catch (const IoError&) {
        // The size is unknown too: the records before the failed one stay offered.
    }
    m_records = std::min(m_records, keep);
    m_leftOut = 0;
    m_blocks = {};
}

QString HistoryLines::line(std::int64_t index)
{
    if (index <= 0 || index >= lineCount())
        return historySeparator();
    const std::int64_t number = (index - 1) / 3 + 1;
    switch ((index - 1) % 3) {
    case 0:
        return historyRecordLine(number, record(number - 1));
    case 1:
        return historyContentLine(record(number - 1));
    default:
        return historySeparator();
    }
}

} // namespace records
