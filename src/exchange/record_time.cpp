// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/record_time.h"

#include "platform/locale_time.h"

#include <QList>

namespace exchange {
namespace {

// Turns the text of history records and of date arguments into dates and times, and tests records
// against a window of two optional bounds. parseRecordTime tries the locale's date and time
// together, then the date alone, then a date in front of a blank, with parseCutTime working on
// whatever is left of the time. Dates read by the locale's short format pass through
// settleCentury, so a two-digit year means the same in a record and in a bound. parseDateBound
// tries the ISO forms before the locale's and falls back on parseRecordTime. TimeWindow compares
// plain day and millisecond pairs, both bounds included.
const QTime kEndOfDay(23, 59, 59, 999);

struct TimeToken {
    qsizetype end; // position just after the token in the format
    bool meridiem; // an AM/PM field
};

// The field tokens of a time format, in order (quoted literals skipped).
QList<TimeToken> timeTokens(const QString& format)
{
    QList<TimeToken> tokens;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            // A doubled quote flips the flag twice, so it leaves the quoted state as it was.
            continue;
        }
        if (quoted || !QStringLiteral("hHmszaAt").contains(c))
            continue;
        qsizetype j = i + 1;
        const bool meridiem = c == QLatin1Char('a') || c == QLatin1Char('A');
        if (meridiem) {
            if (j < format.size() &&
                (format.at(j) == QLatin1Char('p') || format.at(j) == QLatin1Char('P')))
                ++j;
        } else {
            while (j < format.size() && format.at(j) == c)
                ++j;
        }
        // For "h:mm AP" the tokens end at 1, 4 and 7, and only the last is a meridiem. A run of
        // the same letter is one token.
        tokens.append({j, meridiem});
        // The loop adds one, so the next round starts exactly at the token's end.
        i = j - 1;
    }
    return tokens;
}

bool hasTwelveHourField(const QString& format)
{
    bool quoted = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        else if (!quoted && c == QLatin1Char('h'))
            return true;
    }
    return false;
}

// A time whose text lost its end: read it with the longest front part of the format that
// still fits. When the lost part held the AM/PM mark of a 12-hour clock, what is left of
// the mark decides, or nothing does.
std::optional<QTime> parseCutTime(const QString& text, const QString& format, const QLocale& locale)
{
    const QList<TimeToken> tokens = timeTokens(format);
    // k is the first token taken as lost, and the k tokens before it must still fit. Starting from
    // the last token gives up as little of the format as possible; at least one token is kept.
    for (qsizetype k = tokens.size() - 1; k >= 1; --k) {
        // Cutting right after a token also drops the separator behind it, which the text may have
        // lost.
        const QString front = format.left(tokens.at(k - 1).end);
        // The text is shortened from its end as well, to shed a dangling separator or half a
        // field. With "HH:mm:ss", the text "15:04:" fails against "HH:mm" until its last colon
        // goes, and then reads as 15:04.
        for (qsizetype j = text.size(); j >= 1; --j) {
            QTime time = locale.toTime(text.left(j), front);
            if (!time.isValid())
                continue;
            bool lostMeridiem = false;
            for (qsizetype t = k; t < tokens.size(); ++t)
                lostMeridiem = lostMeridiem || tokens.at(t).meridiem;
            // A lost mark matters only if the front part counts hours with "h"; otherwise the hour
            // is already settled.
            if (!lostMeridiem || !hasTwelveHourField(front))
                return time;
            // What follows the fitting part may be the start of the mark: "3:04:05 P" leaves "P".
            // With nothing left, morning and afternoon cannot be told apart.
            const QString rest = text.mid(j).trimmed();
            if (rest.isEmpty())
                return std::nullopt;
            const bool am = locale.amText().startsWith(rest, Qt::CaseInsensitive);
            const bool pm = locale.pmText().startsWith(rest, Qt::CaseInsensitive);
            // Equal answers mean that the rest begins both marks or neither, so it decides
            // nothing.
            if (am == pm)
                return std::nullopt;
            // The remainder turns 12 into 0 before the afternoon's 12 hours are added: 12 AM gives
            // 0, 12 PM gives 12, 3 PM gives 15.
            const int hour = time.hour() % 12 + (pm ? 12 : 0);
            return QTime(hour, time.minute(), time.second());
        }
    }
    return std::nullopt;
}

} // namespace

QDate settleCentury(QDate date, const QString& dateFormat, const QDate& today)
{
    // "yyyy" has to be ruled out first because it also contains "yy".
    if (!date.isValid() || dateFormat.contains(QLatin1String("yyyy")) ||
        !dateFormat.contains(QLatin1String("yy")))
        return date;
    const int twoDigits = date.year() % 100;
    // Starts in the century of next year, then steps back if that lands too late. With today in
    // 2026, 27 stays 2027, while 28 gives 2028 and becomes 1928. With today in 2099, 00 gives 2100
    // and stays.
    int year = (today.year() + 1) / 100 * 100 + twoDigits;
    if (year > today.year() + 1)
        year -= 100;
    return QDate(year, date.month(), date.day());
}

RecordTime parseRecordTime(const QString& text, const QLocale& locale, const QDate& today)
{
    const QString dateFormat = locale.dateFormat(QLocale::ShortFormat);
    const QString timeFormat = platform::longTimeFormatWithoutZone(locale);

    const QDateTime whole = locale.toDateTime(text, dateFormat + QLatin1Char(' ') + timeFormat);
    if (whole.isValid())
        return {settleCentury(whole.date(), dateFormat, today), whole.time()};

    // A record of midnight holds no time, so a text that is a date and nothing else is a complete
    // record, not a cut one.
    const QDate dateOnly = locale.toDate(text, dateFormat);
    if (dateOnly.isValid())
        return {settleCentury(dateOnly, dateFormat, today), QTime(0, 0)};

    // The text was cut: the date is whole before some blank, the time after it is not.
    for (qsizetype at = text.indexOf(QLatin1Char(' ')); at > 0;
         at = text.indexOf(QLatin1Char(' '), at + 1)) {
        // A short date may itself contain blanks, so each blank is tried until the text before it
        // reads as a date.
        const QDate date = locale.toDate(text.left(at), dateFormat);
        if (!date.isValid())
            continue;
        const QString rest = text.mid(at + 1);
        QTime time = locale.toTime(rest, timeFormat);
        std::optional<QTime> known;
        if (time.isValid())
            known = time;
        else
            known = parseCutTime(rest, timeFormat, locale);
        // The first blank with a valid date before it ends the search, even if the time stays
        // unknown.
        return {settleCentury(date, dateFormat, today), known};
    }
    return {};
}

std::optional<QDateTime> parseDateBound(const QString& argument, BoundKind kind,
                                        const QLocale& locale, const QDate& today)
{
    const QString text = argument.trimmed();
    const auto dayBound = [kind](const QDate& date) {
        return QDateTime(date, kind == BoundKind::Since ? QTime(0, 0) : kEndOfDay);
    };

    const QDate isoDate = QDate::fromString(text, Qt::ISODate);
    // The length test keeps a date with a time behind it from being taken as a bare date, which
    // would lose the time.
    if (isoDate.isValid() && text.size() == 10)
        return dayBound(isoDate);
    for (const char* format :
         {"yyyy-MM-ddTHH:mm:ss", "yyyy-MM-ddTHH:mm", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm"}) {
        const QDateTime at = QDateTime::fromString(text, QLatin1String(format));
        if (at.isValid()) {
            // A bound written to the minute includes that whole minute: until 14:05 becomes
            // 14:05:59.999. One written with seconds is kept as it is.
            if (kind == BoundKind::Until && !QLatin1String(format).endsWith(QLatin1String("ss")))
                return at.addSecs(59).addMSecs(999);
            return at;
        }
    }

    const QString dateFormat = locale.dateFormat(QLocale::ShortFormat);
    // This must come before parseRecordTime, which reads a bare date as midnight and would make an
    // until bound end at the start of its day.
    const QDate localeDate = locale.toDate(text, dateFormat);
    if (localeDate.isValid())
        return dayBound(settleCentury(localeDate, dateFormat, today));
    const RecordTime asWritten = parseRecordTime(text, locale, today);
    // A bound needs a settled time; a date whose time remains unknown is refused rather than
    // guessed.
    if (asWritten.date.isValid() && asWritten.time)
        return QDateTime(asWritten.date, *asWritten.time);
    return std::nullopt;
}

TimeWindow::TimeWindow(const std::optional<QDateTime>& since, const std::optional<QDateTime>& until)
{
    if (since)
        m_since = momentOf(*since);
    if (until)
        m_until = momentOf(*until);
}

bool TimeWindow::contains(const RecordTime& time) const
{
    if (!time.date.isValid())
        return true;
    const qint64 day = time.date.toJulianDay();
    // With only the day known, a record on the day of either bound counts as within, whatever the
    // bound's time.
    if (!time.time)
        return (!m_since || day >= m_since->day) && (!m_until || day <= m_until->day);
    // Moments compare by day first and by milliseconds only on the same day.
    const Moment at{day, time.time->msecsSinceStartOfDay()};
    return (!m_since || at >= *m_since) && (!m_until || at <= *m_until);
}

} // namespace exchange
