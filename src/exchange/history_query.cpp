// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/history_query.h"

#include "platform/charset.h"
#include "records/history_file.h"

#include <QFile>

#include <algorithm>

namespace exchange {
namespace {

// Judges send-history records against a filter and hands on those that pass, either streamed from
// the history file or taken from entries already in memory, and writes entries out as CSV. Both
// ways go through HistoryMatcher::passes, which compares stored bytes first and reads a time only
// when a bound asks for it. The matcher keeps state from record to record (how many it has judged,
// which times were unreadable), so one matcher serves one reading and must be fed in file order.
// The look-ahead opens the file separately, so it does not disturb the stream's position.
template <int Capacity> QByteArrayView bytesOf(const records::ShortString<Capacity>& field)
{
    return QByteArrayView(field.chars, field.size());
}

template <int Capacity> void readText(const records::ShortString<Capacity>& field, QString& text)
{
    platform::fromAnsi(field.chars, field.size(), text);
}

} // namespace

HistoryEntry historyEntry(const records::HistoryRecord& record)
{
    HistoryEntry entry;
    readHistoryEntry(record, entry);
    return entry;
}

void readHistoryEntry(const records::HistoryRecord& record, HistoryEntry& entry)
{
    readText(record.SendTime, entry.time);
    readText(record.PhoneNum, entry.number);
    readText(record.Content, entry.message);
    readText(record.Status, entry.status);
}

HistoryMatcher::HistoryMatcher(const HistoryFilter& filter, const QList<QLocale>& locales,
                               const QDate& today)
    : m_search(filter.search), m_window(filter.since, filter.until), m_times(locales, today),
      m_strict(filter.strictTimes)
{
    // Converted once to the stored encoding, so each record is compared byte for byte without
    // decoding; the comparison is exact, and "OK" does not match "ok".
    m_statuses.reserve(filter.statuses.size());
    for (const QString& status : filter.statuses)
        m_statuses.push_back(platform::toAnsi(status));
}

bool HistoryMatcher::matchesStatus(const records::HistoryRecord& record) const
{
    const QByteArrayView status = bytesOf(record.Status);
    return m_statuses.empty() ||
           std::any_of(m_statuses.begin(), m_statuses.end(),
                       [status](const QByteArray& wanted) { return status == wanted; });
}

// Every failed call adds to the unreadable count, so call it at most once per record, and after
// passes, whose count gives the record its place.
RecordTime HistoryMatcher::timeOf(const records::HistoryRecord& record)
{
    const QByteArrayView stored = bytesOf(record.SendTime);
    if (std::optional<RecordTime> time = m_times.read(stored))
        return *time;
    if (m_unreadable.count++ == 0) {
        m_unreadable.first = m_judged;
        m_unreadable.firstText = platform::fromAnsi(stored.data(), stored.size());
    }
    // The empty result has an invalid date, which the window accepts, so the record is kept unless
    // the matcher is strict.
    return {};
}

bool HistoryMatcher::matchesSearch(const records::HistoryRecord& record) const
{
    return m_search.isEmpty() || m_search.foundIn(bytesOf(record.PhoneNum)) ||
           m_search.foundIn(bytesOf(record.Content));
}

bool HistoryMatcher::passes(const records::HistoryRecord& record, std::optional<RecordTime>& time)
{
    // Counted before any test, so that rejected records still take up a place in the file.
    ++m_judged;
    // The caller reuses the same variable; without this a record could carry the time of the one
    // before it.
    time.reset();
    // The time comes last: a record turned away by status or search never has its time read, so an
    // unreadable one there neither counts nor stops a strict reading.
    if (stopped() || !matchesStatus(record) || !matchesSearch(record))
        return false;
    if (m_window.isOpen())
        return true;
    time = timeOf(record);
    // Reading the time may itself have stopped a strict matcher, and contains alone would let the
    // invalid date through.
    return !stopped() && m_window.contains(*time);
}

StreamEnd streamHistory(HistoryMatcher& matcher, ItemTimes times,
                        const std::function<void(const HistoryItem&)>& keep,
                        const BlockEnd& blockEnd)
{
    HistoryItem item;
    return streamHistoryRecords(
        [&](const records::HistoryRecord& record) {
            // Counts every record, passed or not, in step with a new matcher's own count.
            ++item.number;
            if (!matcher.passes(record, item.time))
                return;
            // Passing an open window leaves the time unread, so it is read here. A time already
            // read is not read again, as an unreadable one would be counted twice.
            if ((times == ItemTimes::Always || matcher.strict()) && !item.time) {
                item.time = matcher.timeOf(record);
                if (matcher.stopped())
                    return;
            }
            readHistoryEntry(record, item.entry);
            keep(item);
        },
        blockEnd);
}

NumericDates::LookAhead historyFileLookAhead()
{
    return [](const std::function<bool(QByteArrayView)>& learn) {
        QFile file(QString::fromLatin1(records::kHistoryFileName));
        if (!file.open(QIODevice::ReadOnly))
            return;
        constexpr qint64 kSize = sizeof(records::HistoryRecord);
        constexpr qint64 kBlock = 4096;
        QByteArray block;
        for (;;) {
            block = file.read(kSize * kBlock);
            // End of file, a failed read and a lone partial record all end here.
            if (block.size() < kSize)
                return;
            for (qint64 at = 0; at + kSize <= block.size(); at += kSize) {
                // The record starts with the time's length byte, its characters following. Through
                // a signed char a length of 200 would come out as -56.
                const auto length = static_cast<unsigned char>(block.at(at));
                const qsizetype capacity = sizeof(records::HistoryRecord{}.SendTime.chars);
                // A damaged length byte, 255 say, is cut to the field's capacity so the view stays
                // inside the field.
                const QByteArrayView time(block.constData() + at + 1,
                                          std::min<qsizetype>(length, capacity));
                // True once the order is settled: "15.12.2026" is enough, since 15 cannot be a
                // month.
                if (learn(time))
                    return;
            }
        }
    };
}

QList<HistoryEntry> filterHistory(const QList<HistoryEntry>& entries, const HistoryFilter& filter,
                                  const QLocale& locale, const QDate& today)
{
    // No look-ahead is set, so "03/04/2026" follows the order learned from entries judged before
    // it, or else the locale's.
    HistoryMatcher matcher(filter, recordTimeLocales(locale, {}), today);
    QList<HistoryEntry> kept;
    std::optional<RecordTime> time;
    for (const HistoryEntry& entry : entries) {
        records::HistoryRecord record;
        record.SendTime.assign(entry.time);
        record.PhoneNum.assign(entry.number);
        record.Content.assign(entry.message);
        record.Status.assign(entry.status);
        // The record serves only for judging; the entry is kept with its texts uncut.
        if (matcher.passes(record, time))
            kept << entry;
    }
    return kept;
}

QString historyCsvHeader()
{
    return QStringLiteral("time,number,message,status\r\n");
}

void appendHistoryCsvLine(QString& text, const HistoryEntry& entry, CsvCells cells)
{
    appendHistoryCsvLine(text, entry.time, entry, cells);
}

void appendHistoryCsvLine(QString& text, const QString& time, const HistoryEntry& entry,
                          CsvCells cells)
{
    // The cell order must match the names in historyCsvHeader.
    appendCsvCell(text, time, cells);
    text += QLatin1Char(',');
    appendCsvCell(text, entry.number, cells);
    text += QLatin1Char(',');
    appendCsvCell(text, entry.message, cells);
    text += QLatin1Char(',');
    appendCsvCell(text, entry.status, cells);
    text += QLatin1String("\r\n");
}

QString historyCsv(const QList<HistoryEntry>& entries, CsvCells cells)
{
    QString text = historyCsvHeader();
    for (const HistoryEntry& entry : entries)
        appendHistoryCsvLine(text, entry, cells);
    return text;
}

} // namespace exchange
