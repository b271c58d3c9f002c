// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/history_record.h"
#include "records/history_sink.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace records {

class RecordFile;

inline constexpr char kHistoryFileName[] = "rec.dat";

// The send history, "rec.dat" in the working directory, and its one record buffer: every
// append is assembled in the buffer and every record read lands there. The buffer starts
// as zero bytes and is never cleared, so the tail of a longer text that an earlier record
// of the run left there goes into later records: a program keeps one HistoryFile for its
// whole run, shared by everything that appends and reads. Each operation opens the file
// afresh. Operations on an existing file raise IoError.
class HistoryFile final : public HistorySink {
public:
    // Called with each record's number, counted from 1, and the record (in the buffer).
    using RecordStep = std::function<void(int number, const HistoryRecord& record)>;

    // Appends one record, stamped with the current local date-time. Does nothing when there
    // is no such file (a directory does not count); the file is never created. Texts are
    // cut to their fields (20, 100, 6 characters); records already in the file are never
    // touched.
    void append(const QString& phone, const QString& message, const QString& status) override;
    // The same with the time of the record given.
    void append(const QString& phone, const QString& message, const QString& status,
                const QDateTime& now);

    // Counts the records "ok" or "unsure" whose number ends in the digits of this one and
    // whose message holds this one (white space compared loosely), both taken as a record
    // keeps them. No file: nothing. Raises IoError as readAll does, a partial last record
    // included.
    std::optional<int> sentTwins(const QString& phone, const QString& message) override;

    // Runs step for every record in file order. No file: step never runs. A last record
    // shorter than 150 bytes raises 100 after the steps of all whole records before it.
    void readAll(const RecordStep& step);

    // Reads the record at byte `position` of the open `file` into the buffer, as readAll
    // does when it gets there: a partial record raises 100 after its bytes have landed.
    void readRecordAt(const RecordFile& file, std::int64_t position);

    // The record last appended or read, tails included.
    const HistoryRecord& buffer() const { return m_buffer; }

private:
    // readAll's walk; false when there is no file to walk.
    bool walk(const RecordStep& step);

    HistoryRecord m_buffer{};
};

} // namespace records
