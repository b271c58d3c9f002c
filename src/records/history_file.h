#pragma once

#include "records/history_record.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace records {

inline constexpr char kHistoryFileName[] = "rec.dat";

// Appends one record to "rec.dat" in the working directory, stamped with the current
// local date-time. Does nothing when there is no such file (a directory does not count);
// the file is never created. Texts are cut to their fields (20, 100, 6 characters).
// Raises IoError when an operation on the existing file fails; records already in the
// file are never touched.
void AppendHistoryRecord(const QString& phone, const QString& message, const QString& status);
// The same with the time of the record given.
void AppendHistoryRecord(const QString& phone, const QString& message, const QString& status,
                         const QDateTime& now);

// Runs step(n) for every record of "rec.dat" in file order, n counted from 1, with the
// record in HistoryBuffer. No file: step never runs. Raises IoError; a last record shorter
// than 150 bytes raises 100 after the steps of all whole records before it.
void ReadHistoryRecords(const std::function<void(int)>& step);

} // namespace records
