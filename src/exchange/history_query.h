#pragma once

#include "exchange/csv.h"
#include "exchange/field_search.h"
#include "exchange/record_stream.h"
#include "exchange/record_time.h"
#include "exchange/record_time_reader.h"
#include "records/history_record.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace exchange {

// One record of the send history as text.
struct HistoryEntry {
    QString time;
    QString number;
    QString message;
    QString status;
};

// The texts of a record.
HistoryEntry historyEntry(const records::HistoryRecord& record);
// The same into entry, reusing the memory of its texts.
void readHistoryEntry(const records::HistoryRecord& record, HistoryEntry& entry);

struct HistoryFilter {
    // A case-insensitive part of the number or the message; empty matches every record.
    QString search;
    std::optional<QDateTime> since;
    std::optional<QDateTime> until;
    // The statuses a record may have ("ok", "failed", "unsure"); empty matches every record.
    QStringList statuses;
};

// The filter made ready for many records: the search and the bounds are prepared once, and
// each record is judged from its bytes, its time read only when a bound asks for it.
// Times are read in the given locale; a record whose time cannot be read passes any bound.
class HistoryMatcher {
public:
    HistoryMatcher(const HistoryFilter& filter, const QLocale& locale, const QDate& today);

    // Whether the record passes; when a bound had its time read, time holds it.
    bool passes(const records::HistoryRecord& record, std::optional<RecordTime>& time) const;

    // The record's time, read as the bounds read it.
    RecordTime timeOf(const records::HistoryRecord& record) const;

private:
    bool matchesStatus(const records::HistoryRecord& record) const;
    bool matchesSearch(const records::HistoryRecord& record) const;

    std::vector<QByteArray> m_statuses; // as stored
    FieldSearch m_search;
    TimeWindow m_window;
    RecordTimeReader m_times;
};

// A record that passed the filter, as the streamed read hands it on.
struct HistoryItem {
    std::int64_t number = 0; // its place in the file, from 1
    HistoryEntry entry;
    // Its time as the filter read it; none when no bound asked for it and the stream was
    // not asked for every time.
    std::optional<RecordTime> time;
};

// Whether each record handed on has its time read: only where a bound needed it, or always
// (for an output that writes times in another form).
enum class ItemTimes { AsFilterNeeds, Always };

// rec.dat read as streamHistoryRecords reads it, through the filter: each record that
// passes goes to keep, in file order, as soon as its block has been read.
StreamEnd streamHistory(const HistoryMatcher& matcher, ItemTimes times,
                        const std::function<void(const HistoryItem&)>& keep,
                        const BlockEnd& blockEnd = {});

// The entries that pass the filter, in their order; each is judged as the record it makes
// (its texts cut to their fields).
QList<HistoryEntry> filterHistory(const QList<HistoryEntry>& entries, const HistoryFilter& filter,
                                  const QLocale& locale, const QDate& today);

// The history as RFC 4180 CSV: the header line "time,number,message,status", then one line
// per entry, its cells guarded or raw (see CsvCells).
QString historyCsvHeader();
void appendHistoryCsvLine(QString& text, const HistoryEntry& entry, CsvCells cells);
QString historyCsv(const QList<HistoryEntry>& entries, CsvCells cells = CsvCells::Guarded);

} // namespace exchange
