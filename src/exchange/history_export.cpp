// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/history_export.h"

#include "exchange/record_time.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstdlib>

namespace exchange {
namespace {

// A text as a JSON string, quotes and escapes included.
QString jsonString(const QString& text)
{
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

// Writes number as digits decimal digits at out, leading zeros included; the next place.
QChar* putDigits(QChar* out, int number, int digits)
{
    for (int place = digits - 1; place >= 0; --place) {
        out[place] = QChar(u'0' + number % 10);
        number /= 10;
    }
    return out + digits;
}

// The offset from UTC, in seconds, in force at that wall time in the system's zone, summer
// time included. A wall time the clocks skipped (the hour lost when summer time starts)
// was never a moment of this zone: it takes the offset of the day before, the one the
// clock that wrote it still followed.
int localOffset(const QDate& date, const QTime& time)
{
    const QDateTime local(date, time);
    if (local.isValid() && local.date() == date && local.time() == time)
        return local.offsetFromUtc();
    return QDateTime(date.addDays(-1), time).offsetFromUtc();
}

// As Qt::ISODate writes a time with an offset: seconds, no fraction, "Z" for UTC.
QString isoText(const QDate& date, const QTime& time, int offset)
{
    // Put together in place: this runs once a record of a whole history.
    QString text(offset == 0 ? 20 : 25, Qt::Uninitialized);
    QChar* at = text.data();
    const auto put = [&at](char16_t mark) { *at++ = QChar(mark); };
    at = putDigits(at, date.year(), 4);
    put(u'-');
    at = putDigits(at, date.month(), 2);
    put(u'-');
    at = putDigits(at, date.day(), 2);
    put(u'T');
    at = putDigits(at, time.hour(), 2);
    put(u':');
    at = putDigits(at, time.minute(), 2);
    put(u':');
    at = putDigits(at, time.second(), 2);
    if (offset == 0) {
        put(u'Z');
        return text;
    }
    put(offset < 0 ? u'-' : u'+');
    at = putDigits(at, std::abs(offset) / 3600, 2);
    put(u':');
    putDigits(at, std::abs(offset) % 3600 / 60, 2);
    return text;
}

} // namespace

QString isoRecordTime(const QString& written, const QLocale& locale, const QDate& today)
{
    return isoRecordTime(parseRecordTime(written, locale, today), written);
}

QString isoRecordTime(const RecordTime& read, const QString& written)
{
    if (!read.date.isValid())
        return written;
    if (!read.time)
        return read.date.toString(Qt::ISODate);
    return isoText(read.date, *read.time, localOffset(read.date, *read.time));
}

QString IsoTimeWriter::text(const RecordTime& read, const QString& written)
{
    if (!read.date.isValid() || !read.time)
        return isoRecordTime(read, written);
    if (read.date != m_day) {
        m_day = read.date;
        const int first = QDateTime(m_day, QTime(0, 0)).offsetFromUtc();
        const int last = QDateTime(m_day, QTime(23, 59, 59)).offsetFromUtc();
        m_dayOffset = first == last ? std::optional(first) : std::nullopt;
    }
    return m_dayOffset ? isoText(m_day, *read.time, *m_dayOffset) : isoRecordTime(read, written);
}

const QStringList& historyStatuses()
{
    static const QStringList statuses{QStringLiteral("ok"), QStringLiteral("failed"),
                                      QStringLiteral("unsure")};
    return statuses;
}

QString historyJsonObject(const HistoryEntry& entry)
{
    // Written by hand to keep the keys in the order of the other outputs.
    return QStringLiteral("{\"time\":%1,\"number\":%2,\"message\":%3,\"status\":%4}")
        .arg(jsonString(entry.time), jsonString(entry.number), jsonString(entry.message),
             jsonString(entry.status));
}

} // namespace exchange
