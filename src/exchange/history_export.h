// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exchange/history_query.h"
#include "exchange/record_time.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

namespace exchange {

// A record's time for a script: ISO 8601 local time with the UTC offset of that moment
// ("2026-12-14T09:15:02+01:00"; a wall time the clocks skipped takes the offset of the day
// before); the date alone ("2026-12-14") when the record's time was
// cut away; the text as written when it is no date of the locale. today settles two-digit
// years (see parseRecordTime).
QString isoRecordTime(const QString& written, const QLocale& locale, const QDate& today);
// The same from the time already read from written.
QString isoRecordTime(const RecordTime& read, const QString& written);

// isoRecordTime for many records in turn, as a streamed export writes them: the zone's
// offset is looked up once a day rather than once a record, and the text is put together
// directly. Gives exactly what isoRecordTime gives.
class IsoTimeWriter {
public:
    // The text stays the writer's until its next call.
    const QString& text(const RecordTime& read, const QString& written);

private:
    QDate m_day;
    // m_day's fields, taken apart once a day.
    int m_year = 0;
    int m_month = 0;
    int m_dayOfMonth = 0;
    // The offset from UTC, in seconds, that holds all of m_day; none when it changes that
    // day (the records of such a day take the full way).
    std::optional<int> m_dayOffset;
    QString m_text; // written anew in its own memory for each record
};

// The statuses a record may have, as a filter names them.
const QStringList& historyStatuses();

// One entry as a JSON object on one line, keys "time", "number", "message", "status".
QString historyJsonObject(const HistoryEntry& entry);
// The same appended to text, with time in place of the entry's own.
void appendHistoryJsonObject(QString& text, const QString& time, const HistoryEntry& entry);

} // namespace exchange
