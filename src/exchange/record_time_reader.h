// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exchange/record_time.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QLocale>

#include <vector>

namespace exchange {

// Reads the times of many records of one locale. Text in the program's own format (the
// locale's short date, then a blank and its long time, as the history writes them) is
// read field by field with no locale call; any other text (a time the 20-character cut
// shortened, another program's text, a locale whose texts the records cannot hold) goes
// to parseRecordTime.
class RecordTimeReader {
public:
    RecordTimeReader(const QLocale& locale, const QDate& today);
    // A form of the reader's own: the date in dateFormat, the separator, the time in
    // timeFormat (QLocale's format letters, names and marks in locale). Read directly
    // only: readByLocale reads nothing.
    RecordTimeReader(const QLocale& locale, const QString& dateFormat, const QString& timeFormat,
                     const QByteArray& separator, const QDate& today);

    // The time of a record from its SendTime characters, single bytes as stored.
    RecordTime read(QByteArrayView stored) const;
    // The same, by the direct reading alone: none when the text is not in the format.
    std::optional<RecordTime> readDirectly(QByteArrayView stored) const;
    // The same, by the locale alone (parseRecordTime), which also reads what the cut
    // shortened; an invalid date when it reads nothing.
    RecordTime readByLocale(QByteArrayView stored) const;

    // Whether this locale's own format is read directly; false when every text goes to
    // parseRecordTime (a format with week-day names or milliseconds, digits or marks the
    // single-byte set cannot hold, or one that does not read back what it writes).
    bool readsOwnFormatDirectly() const { return m_direct; }

private:
    enum class Kind { Literal, Day, Month, MonthName, Year, Hour, Minute, Second, Meridiem };
    struct Field {
        Kind kind;
        // Numbers: 1 for one or two digits (with or without a leading zero), else the exact
        // count of digits.
        int digits = 0;
        // Literal: its bytes. MonthName: the twelve names. Meridiem: AM text, PM text.
        std::vector<QByteArray> texts;
    };
    struct Reading; // the fields read so far

    bool compile(const QString& format, bool time);
    bool addField(Kind kind, int digits, std::vector<QByteArray> texts = {});
    bool readFields(QByteArrayView text, qsizetype& at, std::size_t first, std::size_t end,
                    Reading& reading) const;
    std::optional<RecordTime> readOwnFormat(QByteArrayView text) const;
    bool readsBackWhatItWrites() const;

    QLocale m_locale;
    QDate m_today;
    int m_latestYear; // next year: no record is written later
    QString m_dateFormat;
    std::vector<Field> m_fields; // the date's fields, then those of the blank and the time
    std::size_t m_dateFields = 0;
    bool m_twelveHour = false;
    bool m_twoDigitYear = false;
    bool m_direct = false;
    bool m_byLocale = false;
};

} // namespace exchange
