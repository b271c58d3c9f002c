// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/waiting_message.h"

#include <QDateTime>
#include <QString>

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

// A time given for a message: ISO 8601 (a date and time; without an offset, local time), or
// `HH:MM` meaning the next such local time after `now`. Nothing for anything else.
std::optional<QDateTime> parseSendTime(const QString& text, const QDateTime& now);

// The start of a message for a list, at most `length` characters, a line break shown as ↵
// and other control characters as ·, with … where it was cut.
QString messageStart(const QString& message, int length = 30);

} // namespace records
