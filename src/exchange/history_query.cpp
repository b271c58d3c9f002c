#include "exchange/history_query.h"

#include "exchange/csv.h"
#include "exchange/record_time.h"

namespace exchange {

QList<HistoryEntry> filterHistory(const QList<HistoryEntry>& entries, const HistoryFilter& filter,
                                  const QLocale& locale, const QDate& today)
{
    const bool bounded = filter.since || filter.until;
    QList<HistoryEntry> kept;
    for (const HistoryEntry& entry : entries) {
        if (!filter.search.isEmpty() &&
            !entry.number.contains(filter.search, Qt::CaseInsensitive) &&
            !entry.message.contains(filter.search, Qt::CaseInsensitive))
            continue;
        if (!filter.statuses.isEmpty() && !filter.statuses.contains(entry.status))
            continue;
        if (bounded &&
            !withinBounds(parseRecordTime(entry.time, locale, today), filter.since, filter.until))
            continue;
        kept << entry;
    }
    return kept;
}

QString historyCsv(const QList<HistoryEntry>& entries)
{
    QString text = csvLine({QStringLiteral("time"), QStringLiteral("number"),
                            QStringLiteral("message"), QStringLiteral("status")});
    for (const HistoryEntry& entry : entries)
        text += csvLine({entry.time, entry.number, entry.message, entry.status});
    return text;
}

} // namespace exchange
