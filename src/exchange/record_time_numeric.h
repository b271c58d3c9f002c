// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exchange/record_time.h"

#include <QByteArrayView>
#include <QDate>
#include <QLocale>

#include <functional>
#include <optional>

namespace exchange {

// Dates written as three numbers, whatever program or locale wrote them: Windows writes
// its users' short dates ("01.11.2026", "01/11/2026", "11/1/2026", "1-11-2026"), with two-
// or four-digit years and fields with or without a leading zero, then a blank and the time
// ("09:15:00", "9:15:00 AM"). A four-digit first field is the year (year, month, day);
// otherwise the year is last, and whether the day or the month comes first is settled by the
// file itself: a first field above 12 is a day, a second field above 12 a day too. Where
// nothing in the file settles it, the reading locale's order holds (and guessed() says so).
class NumericDates {
public:
    enum class Order { Unsettled, DayFirst, MonthFirst };

    NumericDates(const QLocale& locale, const QDate& today);

    // The record's time; none when its text is not three numbers and a time in this shape,
    // or no real date.
    std::optional<RecordTime> read(QByteArrayView stored);

    // Looks at one record's text for the order; true once the order is settled.
    bool learn(QByteArrayView stored);
    Order order() const { return m_order; }

    // Hands each record's stored time of the file to `learn` until it answers true (or the
    // file ends).
    using LookAhead = std::function<void(const std::function<bool(QByteArrayView)>& learn)>;
    // Asked once, at the first record whose order the records before it did not settle, so
    // a file read in one pass is read whole a second time only where its first such record
    // needs it.
    void setLookAhead(LookAhead lookAhead) { m_lookAhead = std::move(lookAhead); }

    // Whether a record whose day and month could go either way was read in the locale's
    // order, nothing in the file having settled it.
    bool guessed() const { return m_guessed; }
    Order localeOrder() const { return m_localeOrder; }

private:
    struct Fields {
        int first = 0;
        int second = 0;
        int third = 0;
        int firstDigits = 0;
        int thirdDigits = 0;
        std::optional<QTime> time; // none: the cut took the part that settles it
    };
    static std::optional<Fields> split(QByteArrayView text);
    static Order settles(const Fields& fields);
    int fullYear(int year, int digits) const;

    int m_latestYear; // next year: no record is written later
    Order m_localeOrder = Order::DayFirst;
    Order m_order = Order::Unsettled;
    LookAhead m_lookAhead;
    bool m_guessed = false;
};

} // namespace exchange
