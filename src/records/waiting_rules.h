// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/waiting_message.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <chrono>
#include <map>
#include <optional>

namespace records {

// When the waiting outbox acts, as rules without a clock of their own: every time comes in.

// The pause before the next try of a message that could not reach the portal, after `tries`
// such tries in a row: 1, 2, 5, 10 and 30 minutes, then an hour each time.
std::chrono::minutes retryPause(int tries);

// When the item wants the sender next: a due item at its time, a waiting one at its next
// try; nothing for the others, which wait for the user or for an outcome.
QDateTime wakeTime(const WaitingMessage& item);
// The earliest of those: the one alarm the outbox needs.
QDateTime nextWake(const std::map<QString, WaitingMessage>& items);

// A due item found at the program's start: too late when its time is more than `lateLimit`
// past (held for the user then); otherwise it goes as it is.
bool tooLate(const WaitingMessage& item, const QDateTime& now, std::chrono::minutes lateLimit);

// A time given for a message, as read.
struct SendTime {
    QDateTime at;
    // The wall-clock time given does not occur that day (the clocks go forward over it):
    // `at` is the first minute after the gap.
    bool movedOutOfGap = false;
};

// A time given for a message: ISO 8601 (a date and time; without an offset, the wall
// clock of `zone`), or `HH:MM` meaning the next time after `now` the wall clock reads so.
// A wall-clock time the clocks skip moves to the first minute after the gap; one that
// occurs twice (the clocks go back over it) is its first occurrence still to come. Nothing
// for anything else.
std::optional<SendTime> parseSendTime(const QString& text, const QDateTime& now,
                                      const QTimeZone& zone = QTimeZone::systemTimeZone());

// A time given a moment ago still means now: how far in the past it may lie.
inline constexpr std::chrono::minutes kPastGrace{1};
// Whether a time given for a message lies further in the past than that grace: such a
// message would go at once although its time was meant for later (a mistyped year).
bool sendTimeIsPast(const QDateTime& at, const QDateTime& now);

// The start of a message for a list, at most `length` characters, a line break shown as ↵
// and other control characters as ·, with … where it was cut.
QString messageStart(const QString& message, int length = 30);

} // namespace records
