// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/history_export.h"

#include "exchange/record_time.h"

#include <cstdlib>

namespace exchange {
namespace {

// A text as a JSON string, quotes and escapes included, as QJsonDocument writes it
// (written here, once a record of a whole history, without a document per text).
void appendJsonString(QString& out, const QString& text)
{
    static constexpr char16_t kHex[] = u"0123456789abcdef";
    out += QLatin1Char('"');
    const QChar* const begin = text.constData();
    const qsizetype size = text.size();
    qsizetype plain = 0; // the start of the run of characters that need no escape
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t u = begin[i].unicode();
        if (u >= 0x20 && u != u'"' && u != u'\\' && u != 0x7f)
            continue;
        out.append(begin + plain, i - plain);
        plain = i + 1;
        switch (u) {
        case u'"':
            out += QLatin1String("\\\"");
            break;
        case u'\\':
            out += QLatin1String("\\\\");
            break;
        case u'\b':
            out += QLatin1String("\\b");
            break;
        case u'\f':
            out += QLatin1String("\\f");
            break;
        case u'\n':
            out += QLatin1String("\\n");
            break;
        case u'\r':
            out += QLatin1String("\\r");
            break;
        case u'\t':
            out += QLatin1String("\\t");
            break;
        default: {
            const QChar digits[] = {QChar(u'\\'), QChar(u'u'),         QChar(u'0'),
                                    QChar(u'0'),  QChar(kHex[u >> 4]), QChar(kHex[u & 15])};
            out.append(digits, 6);
        }
        }
    }
    out.append(begin + plain, size - plain);
    out += QLatin1Char('"');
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

// As Qt::ISODate writes a time with an offset: seconds, no fraction, "Z" for UTC. Put
// together in place, in text's own memory: this runs once a record of a whole history.
void putIsoText(QString& text, int year, int month, int day, const QTime& time, int offset)
{
    text.resize(offset == 0 ? 20 : 25);
    QChar* at = text.data();
    const auto put = [&at](char16_t mark) { *at++ = QChar(mark); };
    at = putDigits(at, year, 4);
    put(u'-');
    at = putDigits(at, month, 2);
    put(u'-');
    at = putDigits(at, day, 2);
    put(u'T');
    const int seconds = time.msecsSinceStartOfDay() / 1000;
    at = putDigits(at, seconds / 3600, 2);
    put(u':');
    at = putDigits(at, seconds / 60 % 60, 2);
    put(u':');
    at = putDigits(at, seconds % 60, 2);
    if (offset == 0) {
        put(u'Z');
        return;
    }
    put(offset < 0 ? u'-' : u'+');
    at = putDigits(at, std::abs(offset) / 3600, 2);
    put(u':');
    putDigits(at, std::abs(offset) % 3600 / 60, 2);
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
    int year = 0;
    int month = 0;
    int day = 0;
    read.date.getDate(&year, &month, &day);
    QString text;
    putIsoText(text, year, month, day, *read.time, localOffset(read.date, *read.time));
    return text;
}

const QString& IsoTimeWriter::text(const RecordTime& read, const QString& written)
{
    if (!read.date.isValid() || !read.time) {
        m_text = isoRecordTime(read, written);
        return m_text;
    }
    if (read.date != m_day) {
        m_day = read.date;
        const int first = QDateTime(m_day, QTime(0, 0)).offsetFromUtc();
        const int last = QDateTime(m_day, QTime(23, 59, 59)).offsetFromUtc();
        m_dayOffset = first == last ? std::optional(first) : std::nullopt;
        m_day.getDate(&m_year, &m_month, &m_dayOfMonth);
    }
    if (m_dayOffset)
        putIsoText(m_text, m_year, m_month, m_dayOfMonth, *read.time, *m_dayOffset);
    else
        m_text = isoRecordTime(read, written);
    return m_text;
}

const QStringList& historyStatuses()
{
    static const QStringList statuses{QStringLiteral("ok"), QStringLiteral("failed"),
                                      QStringLiteral("unsure")};
    return statuses;
}

void appendHistoryJsonObject(QString& text, const QString& time, const HistoryEntry& entry)
{
    // Keys in the order of the other outputs.
    text += QLatin1String("{\"time\":");
    appendJsonString(text, time);
    text += QLatin1String(",\"number\":");
    appendJsonString(text, entry.number);
    text += QLatin1String(",\"message\":");
    appendJsonString(text, entry.message);
    text += QLatin1String(",\"status\":");
    appendJsonString(text, entry.status);
    text += QLatin1Char('}');
}

QString historyJsonObject(const HistoryEntry& entry)
{
    QString text;
    appendHistoryJsonObject(text, entry.time, entry);
    return text;
}

} // namespace exchange
