// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/record_stream.h"

#include "records/contact_book.h"
#include "records/history_file.h"
#include "records/io_error.h"
#include "records/record_file.h"

#include <algorithm>
#include <type_traits>
#include <vector>

namespace exchange {
namespace {

// Bytes read with one system call: large enough that the calls cost nothing beside the
// records, small enough that the first records show at once.
constexpr std::int64_t kBlockBytes = 256 * 1024;

template <class Record>
StreamEnd streamRecords(const char* name, const RecordStep<Record>& step, const BlockEnd& blockEnd)
{
    static_assert(std::is_trivially_copyable_v<Record>);
    constexpr auto kRecordSize = static_cast<std::int64_t>(sizeof(Record));
    constexpr std::int64_t kBlockRecords = kBlockBytes / kRecordSize;

    StreamEnd end;
    try {
        records::RecordFile file(name);
        file.openExisting();
        std::vector<Record> block(static_cast<std::size_t>(kBlockRecords));
        std::int64_t position = 0;
        std::int64_t size = file.size();
        for (;;) {
            if (position >= size) {
                size = file.size();
                if (position >= size)
                    break;
            }
            // A partial last record is read alone: it fails with "Read beyond end of file"
            // unless it was completed meanwhile.
            const std::int64_t count =
                std::clamp<std::int64_t>((size - position) / kRecordSize, 1, kBlockRecords);
            file.readAt(position, block.data(), static_cast<int>(count * kRecordSize));
            position += count * kRecordSize;
            for (std::int64_t i = 0; i < count; ++i) {
                step(block[static_cast<std::size_t>(i)]);
                ++end.records;
            }
            if (blockEnd)
                blockEnd();
        }
    } catch (const records::IoError& error) {
        end.failure = error.code();
    }
    return end;
}

} // namespace

StreamEnd streamHistoryRecords(const RecordStep<records::HistoryRecord>& step,
                               const BlockEnd& blockEnd)
{
    return streamRecords(records::kHistoryFileName, step, blockEnd);
}

StreamEnd streamContactRecords(const RecordStep<records::ContactRecord>& step,
                               const BlockEnd& blockEnd)
{
    return streamRecords(records::kContactFileName, step, blockEnd);
}

} // namespace exchange
