#pragma once

#include "exchange/history_query.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace exchange {

// A record's time for a script: ISO 8601 local time with the UTC offset of that moment
// ("2026-12-14T09:15:02+01:00"); the date alone ("2026-12-14") when the record's time was
// cut away; the text as written when it is no date of the locale. today settles two-digit
// years (see parseRecordTime).
QString isoRecordTime(const QString& written, const QLocale& locale, const QDate& today);

// The entries with their times as isoRecordTime gives them.
QList<HistoryEntry> withIsoTimes(QList<HistoryEntry> entries, const QLocale& locale,
                                 const QDate& today);

// The statuses a record may have, as a filter names them.
const QStringList& historyStatuses();

// One entry as a JSON object on one line, keys "time", "number", "message", "status".
QString historyJsonObject(const HistoryEntry& entry);

} // namespace exchange
