// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/record_time_reader.h"

#include "platform/charset.h"
#include "platform/locale_time.h"

#include <QDateTime>

namespace exchange {

// Turns the stored bytes of a record's time into a date and time by walking a list of fields
// compiled once from a date format and a time format. Construction does that work: compile() fills
// m_fields, and m_direct stays true only if each step succeeded. From then on read() tries
// readOwnFormat(), where readFields() moves one position through the text and gathers the numbers
// in a Reading, in which -1 marks a field not read. When that yields nothing, readByLocale() hands
// the text to parseRecordTime. The date's fields must be compiled before the time's, as
// m_dateFields marks where one ends and the other begins.
struct RecordTimeReader::Reading {
    int year = -1;
    int month = -1;
    int day = -1;
    int hour = -1;
    int minute = -1;
    int second = 0;
    int meridiem = -1; // 0 AM, 1 PM
};

namespace {

// A position past the end counts as no digit, so callers may look one ahead without checking the
// size.
bool isDigit(QByteArrayView text, qsizetype at)
{
    return at < text.size() && text.at(at) >= '0' && text.at(at) <= '9';
}

// A number of the given digits at `at` (1: one digit or two, as a field written with or
// without a leading zero is; something that is no digit always follows such a field).
bool readNumber(QByteArrayView text, qsizetype& at, int digits, int& value)
{
    if (!isDigit(text, at))
        return false;
    // A one-or-two-digit field takes the second digit whenever there is one: "9:" gives 9, "11:"
    // gives 11. Other fields need their exact count, so "9:" fails where two digits are asked for.
    const int count = digits == 1 ? (isDigit(text, at + 1) ? 2 : 1) : digits;
    value = 0;
    for (int i = 0; i < count; ++i, ++at) {
        if (!isDigit(text, at))
            return false;
        value = value * 10 + (text.at(at) - '0');
    }
    return true;
}

// The longest of the texts found at `at`; its index, or -1.
int readText(QByteArrayView text, qsizetype& at, const std::vector<QByteArray>& texts)
{
    int found = -1;
    qsizetype length = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const QByteArray& candidate = texts[i];
        // Strictly longer wins, so where one text begins another, the whole of the longer is
        // consumed. An empty text never matches, and with no match length stays 0 and `at` does
        // not move.
        if (candidate.size() > length && text.sliced(at).startsWith(candidate)) {
            found = static_cast<int>(i);
            length = candidate.size();
        }
    }
    at += length;
    return found;
}

// The text as the record holds it, or nothing when the single-byte set cannot hold it.
std::optional<QByteArray> storedBytes(const QString& text)
{
    if (!platform::charactersOutsideAnsi(text).isEmpty())
        return std::nullopt;
    return platform::toAnsi(text);
}

qsizetype runLength(const QString& format, qsizetype at)
{
    qsizetype end = at;
    while (end < format.size() && format.at(end) == format.at(at))
        ++end;
    return end - at;
}

} // namespace

RecordTimeReader::RecordTimeReader(const QLocale& locale, const QDate& today)
    : RecordTimeReader(locale, locale.dateFormat(QLocale::ShortFormat),
                       platform::longTimeFormatWithoutZone(locale), QByteArray(" "), today)
{
    // The trial needs the compiled fields, so it runs after the delegated constructor, and &&
    // skips it when compiling failed.
    m_direct = m_direct && readsBackWhatItWrites();
    // Set in this constructor alone: a reader given its own formats has no fallback to the locale.
    m_byLocale = true;
}

RecordTimeReader::RecordTimeReader(const QLocale& locale, const QString& dateFormat,
                                   const QString& timeFormat, const QByteArray& separator,
                                   const QDate& today)
    : m_locale(locale), m_today(today), m_latestYear(today.year() + 1), m_dateFormat(dateFormat)
{
    // readNumber takes only the digits 0 to 9, so a locale that writes others is not read
    // directly.
    m_direct = locale.zeroDigit() == QLatin1String("0") && compile(m_dateFormat, false);
    // Taken between the two compile() calls: fields below this index belong to the date, and the
    // separator is the first one after it.
    m_dateFields = m_fields.size();
    for (std::size_t i = 0; i < m_dateFields; ++i)
        m_twoDigitYear =
            m_twoDigitYear || (m_fields[i].kind == Kind::Year && m_fields[i].digits == 2);
    m_direct = m_direct && addField(Kind::Literal, 0, {separator}) && compile(timeFormat, true);
}

bool RecordTimeReader::addField(Kind kind, int digits, std::vector<QByteArray> texts)
{
    const bool number = kind != Kind::Literal && kind != Kind::MonthName && kind != Kind::Meridiem;
    // A number of one or two digits needs something else after it to end it.
    if (number && !m_fields.empty()) {
        const Field& before = m_fields.back();
        const bool beforeNumber = before.kind != Kind::Literal && before.kind != Kind::MonthName &&
                                  before.kind != Kind::Meridiem;
        // readNumber would swallow the next number's first digit: with "dM", nothing in "111"
        // tells 1 and 11 from 11 and 1. "ddMM" passes, its widths being fixed.
        if (beforeNumber && before.digits == 1)
            return false;
    }
    m_fields.push_back({kind, digits, std::move(texts)});
    return true;
}

// The fields of a date or time format as QLocale writes it: quoted text and any other
// character are literal; week days, milliseconds and unknown runs are not read here.
bool RecordTimeReader::compile(const QString& format, bool time)
{
    QString literal;
    // Gathered literal text becomes a single field, flushed before each number, name or mark so
    // that m_fields keeps the order of the text. Literal text the records cannot hold makes
    // compile() fail.
    const auto endLiteral = [&] {
        if (literal.isEmpty())
            return true;
        const std::optional<QByteArray> bytes = storedBytes(literal);
        literal.clear();
        return bytes && addField(Kind::Literal, 0, {*bytes});
    };
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\'')) {
            // Quoted text; '' is a quote, inside quotes or out.
            if (i + 1 < format.size() && format.at(i + 1) == QLatin1Char('\'')) {
                literal += format.at(++i);
                continue;
            }
            for (++i; i < format.size(); ++i) {
                if (format.at(i) != QLatin1Char('\''))
                    literal += format.at(i);
                else if (i + 1 < format.size() && format.at(i + 1) == QLatin1Char('\''))
                    literal += format.at(++i);
                else
                    break;
            }
            continue;
        }
        const qsizetype run = runLength(format, i);
        // A character outside Latin-1 gives 0 here and so reaches the default case, which appends
        // c itself and loses nothing of it.
        const char letter = c.toLatin1();
        const bool short2 = run <= 2;
        Kind kind = Kind::Literal;
        int digits = run == 1 ? 1 : 2;
        std::vector<QByteArray> texts;
        switch (letter) {
        case 'd':
            kind = Kind::Day;
            if (time || !short2)
                return false;
            break;
        case 'M':
            if (time || run > 4)
                return false;
            kind = short2 ? Kind::Month : Kind::MonthName;
            // The names take the form the format asks for ("MMM" short, "MMMM" long) and stand in
            // calendar order, since readFields() adds 1 to an index to get the month.
            for (int month = 1; !short2 && month <= 12; ++month) {
                const std::optional<QByteArray> name =
                    storedBytes(m_locale.toString(QDate(2000, month, 1), format.mid(i, run)));
                if (!name || name->isEmpty())
                    return false;
                texts.push_back(*name);
            }
            break;
        case 'y':
            if (time || (run != 2 && run != 4))
                return false;
            kind = Kind::Year;
            digits = static_cast<int>(run);
            break;
        case 'h':
        case 'H':
            if (!time || !short2)
                return false;
            kind = Kind::Hour;
            // Provisional: whether an AM/PM mark goes with the hour is known only once the whole
            // format is compiled.
            m_twelveHour = letter == 'h';
            break;
        case 'm':
        case 's':
            if (!time || !short2)
                return false;
            kind = letter == 'm' ? Kind::Minute : Kind::Second;
            break;
        case 'a':
        case 'A': {
            if (!time)
                return false;
            const qsizetype length =
                i + 1 < format.size() && (format.at(i + 1) == QLatin1Char('p') ||
                                          format.at(i + 1) == QLatin1Char('P'))
                    ? 2
                    : 1;
            // The morning comes first because readFields() stores the index of the matching text
            // as the meridiem, 0 or 1.
            for (const QTime& at : {QTime(1, 0), QTime(13, 0)}) {
                const std::optional<QByteArray> mark =
                    storedBytes(m_locale.toString(at, format.mid(i, length)));
                if (!mark || mark->isEmpty())
                    return false;
                texts.push_back(*mark);
            }
            if (!endLiteral() || !addField(Kind::Meridiem, 0, std::move(texts)))
                return false;
            // The loop's own ++i steps over the last letter, so "AP" moves on by one here and "A"
            // by none.
            i += length - 1;
            continue;
        }
        case 't': // a time zone: the records never hold one
            i += run - 1;
            continue;
        case 'z':
            return false;
        default:
            literal += c;
            continue;
        }
        if (!endLiteral() || !addField(kind, digits, std::move(texts)))
            return false;
        i += run - 1;
    }
    if (!endLiteral())
        return false;
    // Without an AM/PM mark "h" counts the hours of the whole day.
    bool meridiem = false;
    for (const Field& field : m_fields)
        meridiem = meridiem || field.kind == Kind::Meridiem;
    m_twelveHour = m_twelveHour && meridiem;
    return true;
}

bool RecordTimeReader::readFields(QByteArrayView text, qsizetype& at, std::size_t first,
                                  std::size_t end, Reading& reading) const
{
    // Ranges are not checked here: a month of 99 passes and is refused once readOwnFormat() builds
    // the date. On failure `at` and reading may already have changed, so a caller must drop both.
    for (std::size_t i = first; i < end; ++i) {
        const Field& field = m_fields[i];
        int value = 0;
        switch (field.kind) {
        case Kind::Literal:
            if (!text.sliced(at).startsWith(field.texts.front()))
                return false;
            at += field.texts.front().size();
            continue;
        case Kind::MonthName:
            // The -1 for an unknown name becomes 0, which is no month, so one test covers it.
            reading.month = readText(text, at, field.texts) + 1;
            if (reading.month == 0)
                return false;
            continue;
        case Kind::Meridiem:
            reading.meridiem = readText(text, at, field.texts);
            if (reading.meridiem < 0)
                return false;
            continue;
        default:
            break;
        }
        if (!readNumber(text, at, field.digits, value))
            return false;
        switch (field.kind) {
        case Kind::Day:
            reading.day = value;
            break;
        case Kind::Month:
            reading.month = value;
            break;
        case Kind::Year:
            // A two-digit year reads as the 1900s first, as QLocale reads it.
            reading.year = field.digits == 2 ? 1900 + value : value;
            break;
        case Kind::Hour:
            reading.hour = value;
            break;
        case Kind::Minute:
            reading.minute = value;
            break;
        case Kind::Second:
            reading.second = value;
            break;
        default:
            break;
        }
    }
    return true;
}

std::optional<RecordTime> RecordTimeReader::readOwnFormat(QByteArrayView text) const
{
    Reading reading;
    qsizetype at = 0;
    if (!readFields(text, at, 0, m_dateFields, reading))
        return std::nullopt;
    // A two-digit year is the latest year ending in those digits that is not after next year
    // (as settleCentury gives it), settled here from the digits: this runs once a record.
    // The day is checked in the 1900s first, as QLocale reads it, so both ways of reading
    // agree.
    int year = reading.year;
    if (m_twoDigitYear) {
        // In a dd.MM.yy format "29.02.00" stops here: 1900 was no leap year, although 00 would
        // settle as 2000.
        if (!QDate::isValid(year, reading.month, reading.day))
            return std::nullopt;
        // With 2027 as the latest year, 26 lies 1 year back and gives 2026, while 28 lies 99 back
        // and gives 1928. Adding 100 before the second % keeps the distance from going negative.
        year = m_latestYear - ((m_latestYear - year % 100) % 100 + 100) % 100;
    }
    const QDate settled(year, reading.month, reading.day);
    if (!settled.isValid())
        return std::nullopt;
    // A text that ends with its date counts as midnight. This must come before the time's fields
    // are tried, as they would find no text to match.
    if (at == text.size())
        return RecordTime{settled, QTime(0, 0)};
    // Text left over after the last field refuses the whole, so a longer form is not read as a
    // shorter one.
    if (!readFields(text, at, m_dateFields, m_fields.size(), reading) || at != text.size())
        return std::nullopt;

    int hour = reading.hour;
    if (m_twelveHour) {
        if (hour < 1 || hour > 12)
            return std::nullopt;
        // 12 AM becomes 0, 12 PM stays 12 and 3 PM becomes 15.
        hour = hour % 12 + (reading.meridiem == 1 ? 12 : 0);
    } else if (reading.meridiem >= 0 && reading.meridiem != (hour >= 12 ? 1 : 0)) {
        // On a 24-hour clock the mark must agree with the hour: 15 with the AM text is refused.
        return std::nullopt;
    }
    // An hour or minute the format lacks is still -1 and makes the time invalid, while missing
    // seconds count as 0.
    const QTime time(hour, reading.minute, reading.second);
    if (!time.isValid())
        return std::nullopt;
    return RecordTime{settled, time};
}

// Moments of every shape (one and two digits, morning and afternoon, noon, midnight)
// written as the history writes them must read back as themselves.
bool RecordTimeReader::readsBackWhatItWrites() const
{
    const int year = m_today.year();
    const QDateTime moments[] = {
        QDateTime(QDate(year, 12, 15), QTime(15, 4, 5)),
        QDateTime(QDate(year, 1, 2), QTime(0, 0, 7)),
        QDateTime(QDate(year - 1, 7, 30), QTime(12, 30, 0)),
        QDateTime(QDate(year - 7, 11, 9), QTime(23, 59, 59)),
        QDateTime(QDate(year, 3, 4), QTime(0, 0, 0)),
        QDateTime(QDate(year, 10, 5), QTime(9, 8, 7)),
        QDateTime(QDate(year - 1, 2, 28), QTime(1, 2, 3)),
    };
    for (const QDateTime& moment : moments) {
        const QString full = platform::dateTimeText(moment, m_locale);
        // "12/15/2026 3:04:05 PM" has 21 characters and loses its M here. A shortened text may go
        // unread, but whatever is read must be right; a text that fits must be read.
        const QString stored = full.left(20);
        const std::optional<QByteArray> bytes = storedBytes(stored);
        if (!bytes)
            return false;
        const std::optional<RecordTime> read = readOwnFormat(*bytes);
        if (stored == full && !read)
            return false;
        if (read && (read->date != moment.date() || (read->time && *read->time != moment.time())))
            return false;
    }
    return true;
}

std::optional<RecordTime> RecordTimeReader::readDirectly(QByteArrayView stored) const
{
    // After a failed compile() m_fields may hold only part of the format, so it must not be
    // matched against.
    if (!m_direct)
        return std::nullopt;
    return readOwnFormat(stored);
}

RecordTime RecordTimeReader::readByLocale(QByteArrayView stored) const
{
    if (!m_byLocale)
        return {};
    return parseRecordTime(platform::fromAnsi(stored.data(), stored.size()), m_locale, m_today);
}

RecordTime RecordTimeReader::read(QByteArrayView stored) const
{
    if (const std::optional<RecordTime> own = readDirectly(stored))
        return *own;
    return readByLocale(stored);
}

} // namespace exchange
