// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/record_time_numeric.h"

#include <QTime>

namespace exchange {
namespace {

bool isDigit(QByteArrayView text, qsizetype at)
{
    return at < text.size() && text.at(at) >= '0' && text.at(at) <= '9';
}

// Up to `most` digits at `at`; the count read (0 when none).
int readDigits(QByteArrayView text, qsizetype& at, int most, int& value)
{
    int count = 0;
    value = 0;
    while (count < most && isDigit(text, at)) {
        value = value * 10 + (text.at(at++) - '0');
        ++count;
    }
    // A longer run of digits is no field of a date or a time.
    return isDigit(text, at) ? 0 : count;
}

bool isMark(char c, char letter)
{
    return c == letter || c == letter + ('a' - 'A');
}

} // namespace

NumericDates::NumericDates(const QLocale& locale, const QDate& today)
    : m_latestYear(today.year() + 1)
{
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    const qsizetype day = format.indexOf(QLatin1Char('d'));
    const qsizetype month = format.indexOf(QLatin1Char('M'));
    m_localeOrder = month >= 0 && (day < 0 || month < day) ? Order::MonthFirst : Order::DayFirst;
}

// Three numbers with one separator (".", "/" or "-") between them, then nothing, or a blank
// and hours:minutes[:seconds] with an AM/PM mark perhaps (which the 20-character cut may
// have shortened).
std::optional<NumericDates::Fields> NumericDates::split(QByteArrayView text)
{
    Fields fields;
    qsizetype at = 0;
    fields.firstDigits = readDigits(text, at, 4, fields.first);
    if (fields.firstDigits == 0 || fields.firstDigits == 3 || at >= text.size())
        return std::nullopt;
    const char separator = text.at(at);
    if (separator != '.' && separator != '/' && separator != '-')
        return std::nullopt;
    ++at;
    if (readDigits(text, at, 2, fields.second) == 0 || at >= text.size() ||
        text.at(at) != separator)
        return std::nullopt;
    ++at;
    fields.thirdDigits = readDigits(text, at, 4, fields.third);
    if (fields.thirdDigits == 0 || fields.thirdDigits == 3)
        return std::nullopt;
    if (fields.firstDigits == 4 && fields.thirdDigits > 2)
        return std::nullopt;
    if (fields.firstDigits != 4 && fields.thirdDigits == 1)
        return std::nullopt;
    if (at == text.size()) {
        fields.time = QTime(0, 0); // midnight is written as the date alone
        return fields;
    }
    if (text.at(at++) != ' ')
        return std::nullopt;
    int hour = 0;
    int minute = 0;
    int second = 0;
    if (readDigits(text, at, 2, hour) == 0 || at >= text.size() || text.at(at++) != ':')
        return std::nullopt;
    if (readDigits(text, at, 2, minute) != 2)
        return std::nullopt;
    if (at < text.size() && text.at(at) == ':') {
        ++at;
        if (readDigits(text, at, 2, second) != 2)
            return std::nullopt;
    }
    const qsizetype markAt = at < text.size() && text.at(at) == ' ' ? at + 1 : at;
    const QByteArrayView mark = text.sliced(std::min(markAt, text.size()));
    int meridiem = -1;                             // 0 AM, 1 PM
    bool cut = at < text.size() && mark.isEmpty(); // a blank with the mark cut away
    if (!mark.isEmpty()) {
        if (isMark(mark.at(0), 'A'))
            meridiem = 0;
        else if (isMark(mark.at(0), 'P'))
            meridiem = 1;
        else
            return std::nullopt;
        // "P" alone: the cut took the "M", the mark still says which half of the day.
        if (mark.size() > 2 || (mark.size() == 2 && !isMark(mark.at(1), 'M')))
            return std::nullopt;
    }
    if (meridiem >= 0 && (hour < 1 || hour > 12))
        return std::nullopt;
    if (cut)
        return fields; // the date alone: the cut took what says morning or afternoon
    if (meridiem >= 0)
        hour = hour % 12 + (meridiem == 1 ? 12 : 0);
    const QTime time(hour, minute, second);
    if (!time.isValid())
        return std::nullopt;
    fields.time = time;
    return fields;
}

NumericDates::Order NumericDates::settles(const Fields& fields)
{
    if (fields.firstDigits == 4)
        return Order::Unsettled; // year first: month, then day, in every locale
    if (fields.first > 12 && fields.second <= 12)
        return Order::DayFirst;
    if (fields.second > 12 && fields.first <= 12)
        return Order::MonthFirst;
    return Order::Unsettled;
}

// The latest year ending in those digits that is not after next year: a record is never
// written in the future.
int NumericDates::fullYear(int year, int digits) const
{
    if (digits == 4)
        return year;
    return m_latestYear - ((m_latestYear - year) % 100 + 100) % 100;
}

bool NumericDates::learn(QByteArrayView stored)
{
    if (m_order != Order::Unsettled)
        return true;
    if (const std::optional<Fields> fields = split(stored))
        m_order = settles(*fields);
    return m_order != Order::Unsettled;
}

std::optional<RecordTime> NumericDates::read(QByteArrayView stored)
{
    const std::optional<Fields> fields = split(stored);
    if (!fields)
        return std::nullopt;
    QDate date;
    if (fields->firstDigits == 4) {
        date = QDate(fields->first, fields->second, fields->third);
    } else {
        Order order = settles(*fields);
        if (order == Order::Unsettled) {
            if (m_order == Order::Unsettled && fields->first != fields->second && m_lookAhead) {
                // Once: the file's own records settle it, when any of them can.
                const LookAhead lookAhead = std::move(m_lookAhead);
                m_lookAhead = nullptr;
                lookAhead([this](QByteArrayView text) { return learn(text); });
            }
            order = m_order;
            if (order == Order::Unsettled) {
                // Day and month alike read the same either way; otherwise it is a guess.
                m_guessed = m_guessed || fields->first != fields->second;
                order = m_localeOrder;
            }
        } else if (m_order == Order::Unsettled) {
            m_order = order;
        }
        const int year = fullYear(fields->third, fields->thirdDigits);
        date = order == Order::DayFirst ? QDate(year, fields->second, fields->first)
                                        : QDate(year, fields->first, fields->second);
    }
    if (!date.isValid())
        return std::nullopt;
    return RecordTime{date, fields->time};
}

} // namespace exchange
