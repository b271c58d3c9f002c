#include "records/history_file.h"

#include "platform/locale_time.h"
#include "records/io_error.h"
#include "records/record_file.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace records {
namespace {

// Byte positions of the history are 32-bit: a record that would end beyond that is
// refused rather than written where a reader cannot reach it.
constexpr std::int64_t kLastBytePosition = std::numeric_limits<std::int32_t>::max();

// Records read with one system call while walking the file.
constexpr std::int64_t kRecordsPerRead = 512;

} // namespace

void AppendHistoryRecord(const QString& phone, const QString& message, const QString& status)
{
    AppendHistoryRecord(phone, message, status, QDateTime::currentDateTime());
}

void AppendHistoryRecord(const QString& phone, const QString& message, const QString& status,
                         const QDateTime& now)
{
    RecordFile HistoryFile(kHistoryFileName);
    if (!HistoryFile.exists())
        return;
    HistoryFile.openExisting();
    // Finding the end and writing are one step for every copy of the program.
    const RecordFile::Lock lock(HistoryFile);

    // The new record goes to the first whole record position at or past the end, so a
    // partial last record is left as it is and the gap after it reads as zero.
    const std::int64_t size = HistoryFile.size();
    const std::int64_t position =
        (size + kHistoryRecordSize - 1) / kHistoryRecordSize * kHistoryRecordSize;
    if (position + kHistoryRecordSize > kLastBytePosition)
        throw IoError(kIoErrorDiskFull);

    HistoryBuffer.PhoneNum.assign(phone);
    HistoryBuffer.Content.assign(message);
    HistoryBuffer.SendTime.assign(platform::dateTimeText(now));
    HistoryBuffer.Status.assign(status);

    HistoryFile.writeAt(position, &HistoryBuffer, kHistoryRecordSize);
    HistoryFile.closeChecked();
}

void ReadHistoryRecords(const std::function<void(int)>& step)
{
    RecordFile HistoryFile(kHistoryFileName);
    if (!HistoryFile.exists())
        return;
    // Opened for writing too, as the append does: a file that may not be written fails here.
    HistoryFile.openExisting();

    std::vector<char> block;
    std::int64_t position = 0;
    std::int64_t size = HistoryFile.size();
    int number = 0;
    for (;;) {
        if (position >= size) {
            // Another program may have appended meanwhile.
            size = HistoryFile.size();
            if (position >= size)
                break;
        }
        const std::int64_t whole = (size - position) / kHistoryRecordSize;
        if (whole == 0) {
            // A partial last record: this read fails with "Read beyond end of file" unless
            // the record was completed meanwhile.
            HistoryFile.readAt(position, &HistoryBuffer, kHistoryRecordSize);
            position += kHistoryRecordSize;
            step(++number);
            continue;
        }
        const std::int64_t count = std::min(whole, kRecordsPerRead);
        block.resize(static_cast<std::size_t>(count * kHistoryRecordSize));
        HistoryFile.readAt(position, block.data(), static_cast<int>(block.size()));
        position += count * kHistoryRecordSize;
        for (std::int64_t i = 0; i < count; ++i) {
            std::memcpy(&HistoryBuffer, block.data() + i * kHistoryRecordSize, kHistoryRecordSize);
            step(++number);
        }
    }
}

} // namespace records
