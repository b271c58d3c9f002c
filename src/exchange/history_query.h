// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exchange/csv.h"
#include "exchange/field_search.h"
#include "exchange/record_stream.h"
#include "exchange/record_time.h"
#include "exchange/record_time_forms.h"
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
    // A record whose time no form reads ends the reading (it and the records after it pass
    // no more); otherwise it passes every bound, and is counted.
    bool strictTimes = false;
};

// The records whose time no form reads, as far as the reading went.
struct UnreadableTimes {
    std::int64_t count = 0;
    std::int64_t first = 0; // the first one's place in the file, from 1; 0 when none
    QString firstText;      // its time as written
};

// The filter made ready for many records, judged in file order: the search and the bounds
// are prepared once, and each record is judged from its bytes, its time read only when a
// bound asks for it. Times are read in the forms of the given locales (see
// RecordTimeForms); a record whose time no form reads passes any bound and is counted (or,
// strict, ends the reading).
class HistoryMatcher {
public:
    HistoryMatcher(const HistoryFilter& filter, const QList<QLocale>& locales, const QDate& today);

    // Whether the next record passes; when a bound had its time read, time holds it.
    bool passes(const records::HistoryRecord& record, std::optional<RecordTime>& time);

    // The time of the record just judged, read as the bounds read it (an invalid date when
    // no form reads it).
    RecordTime timeOf(const records::HistoryRecord& record);

    // Where the file's own records are looked at for the order of day and month in dates
    // written as three numbers (see NumericDates).
    void setLookAhead(NumericDates::LookAhead lookAhead)
    {
        m_times.setLookAhead(std::move(lookAhead));
    }
    const NumericDates& numericDates() const { return m_times.numericDates(); }

    bool strict() const { return m_strict; }
    // Strict, a record's time was unreadable: no record passes any more.
    bool stopped() const { return m_strict && m_unreadable.count > 0; }
    const UnreadableTimes& unreadableTimes() const { return m_unreadable; }

private:
    bool matchesStatus(const records::HistoryRecord& record) const;
    bool matchesSearch(const records::HistoryRecord& record) const;

    std::vector<QByteArray> m_statuses; // as stored
    FieldSearch m_search;
    TimeWindow m_window;
    RecordTimeForms m_times;
    bool m_strict = false;
    std::int64_t m_judged = 0;
    UnreadableTimes m_unreadable;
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
// passes goes to keep, in file order, as soon as its block has been read. A strict matcher
// has every record's time read.
StreamEnd streamHistory(HistoryMatcher& matcher, ItemTimes times,
                        const std::function<void(const HistoryItem&)>& keep,
                        const BlockEnd& blockEnd = {});

// The stored times of rec.dat's records, from the first, read on their own (the file opened
// for reading only): a HistoryMatcher's look-ahead for the order of day and month. A file
// that cannot be read has nothing to say.
NumericDates::LookAhead historyFileLookAhead();

// The entries that pass the filter, in their order; each is judged as the record it makes
// (its texts cut to their fields), its time read in the forms of locale and those
// recordTimeLocales adds.
QList<HistoryEntry> filterHistory(const QList<HistoryEntry>& entries, const HistoryFilter& filter,
                                  const QLocale& locale, const QDate& today);

// The history as RFC 4180 CSV: the header line "time,number,message,status", then one line
// per entry, its cells guarded or raw (see CsvCells).
QString historyCsvHeader();
void appendHistoryCsvLine(QString& text, const HistoryEntry& entry, CsvCells cells);
// The same with time in place of the entry's own.
void appendHistoryCsvLine(QString& text, const QString& time, const HistoryEntry& entry,
                          CsvCells cells);
QString historyCsv(const QList<HistoryEntry>& entries, CsvCells cells = CsvCells::Guarded);

} // namespace exchange
