/*
 * Works on history entries already held in memory: filterHistory picks entries by text and date,
 * and the other two turn a list into CSV or an aligned table, in the order given.
 */
#include "cli/history_query.h"

#include "cli/csv.h"
#include "cli/record_time.h"
#include "cli/text_table.h"

namespace cli {

QList<HistoryEntry> filterHistory(const QList<HistoryEntry>& entries, const HistoryFilter& filter,
                                  const QLocale& locale, const QDate& today)
{
    const bool bounded = filter.since || filter.until;
    QList<HistoryEntry> kept;
    for (const HistoryEntry& entry : entries) {
        // An empty search passes every entry; otherwise a match in either the number or the
        // message is enough.
        if (!filter.search.isEmpty() &&
            !entry.number.contains(filter.search, Qt::CaseInsensitive) &&
            !entry.message.contains(filter.search, Qt::CaseInsensitive))
            continue;
        // Times are parsed only when a bound is set, so without one an unreadable time cannot drop
        // an entry.
        if (bounded &&
            !withinBounds(parseRecordTime(entry.time, locale, today), filter.since, filter.until))
            continue;
        kept << entry;
    }
    return kept;
}

QString historyCsv(const QList<HistoryEntry>& entries)
{
    // The header line is there even for an empty list.
    QString text = csvLine({QStringLiteral("time"), QStringLiteral("number"),
                            QStringLiteral("message"), QStringLiteral("status")});
    for (const HistoryEntry& entry : entries)
        text += csvLine({entry.time, entry.number, entry.message, entry.status});
    return text;
}

QString historyTable(const QList<HistoryEntry>& entries)
{
    QList<QStringList> rows;
    rows.reserve(entries.size());
    for (const HistoryEntry& entry : entries)
        rows << QStringList{entry.time, entry.number, entry.message, entry.status};
    return alignedTable({QStringLiteral("Time"), QStringLiteral("Number"),
                         QStringLiteral("Message"), QStringLiteral("Status")},
                        rows);
}

} // namespace cli
