// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/history_file.h"

#include "platform/diagnostics.h"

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

// Hands over the whole records of `block` one by one, each through the buffer.
void handOver(const std::vector<char>& block, HistoryRecord& buffer, int& number,
              const HistoryFile::RecordStep& step)
{
    for (std::size_t at = 0; at + kHistoryRecordSize <= block.size(); at += kHistoryRecordSize) {
        std::memcpy(&buffer, block.data() + at, kHistoryRecordSize);
        step(++number, buffer);
    }
}

// The digits of a number, whatever else was typed between them.
QString digitsOf(const QString& number)
{
    QString digits;
    for (const QChar c : number) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    }
    return digits;
}

} // namespace

void HistoryFile::append(const QString& phone, const QString& message, const QString& status)
{
    append(phone, message, status, QDateTime::currentDateTime());
}

void HistoryFile::append(const QString& phone, const QString& message, const QString& status,
                         const QDateTime& now)
{
    RecordFile file(kHistoryFileName);
    if (!file.exists()) {
        qCDebug(lcRecords) << "no" << kHistoryFileName << "here: nothing recorded";
        return;
    }
    file.openExisting();
    // Finding the end and writing are one step for every copy of the program.
    const RecordFile::Lock lock(file);

    // The new record goes to the first whole record position at or past the end, so a
    // partial last record is left as it is and the gap after it reads as zero.
    const std::int64_t size = file.size();
    const std::int64_t position =
        (size + kHistoryRecordSize - 1) / kHistoryRecordSize * kHistoryRecordSize;
    if (position + kHistoryRecordSize > kLastBytePosition)
        throw IoError(kIoErrorDiskFull);

    m_buffer.PhoneNum.assign(phone);
    m_buffer.Content.assign(message);
    m_buffer.SendTime.assign(platform::dateTimeText(now));
    m_buffer.Status.assign(status);

    file.writeAt(position, &m_buffer, kHistoryRecordSize);
    file.closeChecked();
    qCDebug(lcRecords) << "record" << position / kHistoryRecordSize << "written, status" << status;
}

void HistoryFile::readAll(const RecordStep& step)
{
    walk(step);
}

std::optional<int> HistoryFile::sentTwins(const QString& phone, const QString& message)
{
    // Compared as a record keeps them: in the single-byte set and cut to the fields.
    ShortString<20> number;
    number.assign(phone);
    ShortString<100> content;
    content.assign(message);
    const QString digits = digitsOf(number.text());
    const QString text = content.text().simplified();
    int twins = 0;
    const bool kept = walk([&](int, const HistoryRecord& record) {
        const QString status = record.Status.text();
        if (status != QLatin1String("ok") && status != QLatin1String("unsure"))
            return;
        // The sent folder is read loosely: a number is found at the end of a longer one,
        // a message inside a longer text, white space compared loosely. A record counts
        // wherever that reading could take it for this message: one twin too many only
        // leaves a lost message unsure, one too few would call it sent.
        if (digitsOf(record.PhoneNum.text()).endsWith(digits) &&
            record.Content.text().simplified().contains(text))
            ++twins;
    });
    if (!kept)
        return std::nullopt;
    return twins;
}

bool HistoryFile::walk(const RecordStep& step)
{
    RecordFile file(kHistoryFileName);
    if (!file.exists())
        return false;
    // Opened for writing too, as the append does: a file that may not be written fails here.
    file.openExisting();

    std::vector<char> block;
    std::int64_t position = 0;
    std::int64_t size = file.size();
    int number = 0;
    for (;;) {
        if (position >= size) {
            // Another program may have appended meanwhile.
            size = file.size();
            if (position >= size)
                break;
        }
        const std::int64_t whole = (size - position) / kHistoryRecordSize;
        if (whole == 0) {
            // A partial last record: this read fails with "Read beyond end of file" unless
            // the record was completed meanwhile.
            readRecordAt(file, position);
            position += kHistoryRecordSize;
            step(++number, m_buffer);
            continue;
        }
        block.resize(
            static_cast<std::size_t>(std::min(whole, kRecordsPerRead) * kHistoryRecordSize));
        file.readAt(position, block.data(), static_cast<int>(block.size()));
        position += static_cast<std::int64_t>(block.size());
        handOver(block, m_buffer, number, step);
    }
    return true;
}

void HistoryFile::readRecordAt(const RecordFile& file, std::int64_t position)
{
    file.readAt(position, &m_buffer, kHistoryRecordSize);
}

} // namespace records
