// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTime>

#include <optional>

namespace exchange {

// The time of a history record read back from its text: the locale's short date, then,
// unless it was midnight, a blank and the long time, all cut to 20 characters.
struct RecordTime {
    // Invalid when the text cannot be read as a date of this locale.
    QDate date;
    // None when only the date could be read: the cut took the part that settles the time
    // (an AM/PM mark, say).
    std::optional<QTime> time;

    bool operator==(const RecordTime&) const = default;
};

// today settles two-digit years: the latest year ending in those digits that is not after
// next year, since a record is never written in the future.
RecordTime parseRecordTime(const QString& text, const QLocale& locale, const QDate& today);

// A date read with a two-digit year of dateFormat (as QLocale reads it: in the 1900s) moved
// to the century parseRecordTime gives it; any other date as it is.
QDate settleCentury(QDate date, const QString& dateFormat, const QDate& today);

// A --since/--until argument: an ISO 8601 date, an ISO date and time ("2026-12-16T14:05",
// a blank instead of the T also accepted), or the date (and time) as the records write it.
// A bare date means the start of that day for since, its end for until. None when the
// argument is none of these.
enum class BoundKind { Since, Until };
std::optional<QDateTime> parseDateBound(const QString& argument, BoundKind kind,
                                        const QLocale& locale, const QDate& today);

// The --since/--until bounds, made ready for many records. Times are compared as the
// records' clock reads them (local wall time), so no time zone is looked up per record.
class TimeWindow {
public:
    TimeWindow(const std::optional<QDateTime>& since, const std::optional<QDateTime>& until);

    // No bound given: every record is within.
    bool isOpen() const { return !m_since && !m_until; }

    // Whether a record's time lies within the bounds. A record whose date cannot be read is
    // always within them (it is shown, never dropped); one whose time was cut is judged by
    // its date alone.
    bool contains(const RecordTime& time) const;

private:
    struct Moment {
        qint64 day; // Julian day
        int msecs;  // since the start of the day
        auto operator<=>(const Moment&) const = default;
    };
    static Moment momentOf(const QDateTime& at)
    {
        return {at.date().toJulianDay(), at.time().msecsSinceStartOfDay()};
    }

    std::optional<Moment> m_since;
    std::optional<Moment> m_until;
};

} // namespace exchange
