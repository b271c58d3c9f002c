// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exchange/phone_number.h"

#include <QString>
#include <QStringList>

namespace exchange {

// The most numbers one send request may name: a command or a program of the user's that
// asks for more is refused before anything goes.
inline constexpr qsizetype kMostNumbersPerSend = 100;

// A number a send is asked to go to, checked as any asker's: no control character (a line
// break or an escape could forge a line of a report or a record), then a phone number
// made plain. `given` is composed (NFC) first.
PhoneNumber checkSendNumber(const QString& given);

// Why a message (composed, NFC) cannot be sent, naming what is wrong; empty when it can:
// not empty, within `limit` characters, and every character one the portal carries.
QString sendMessageProblem(const QString& message, int limit);

// Why a send request naming `numbers` numbers with `messages` messages cannot go as one
// request: none, more than kMostNumbersPerSend, or not one message each; empty when it can.
QString sendRequestProblem(qsizetype numbers, qsizetype messages);

// A whole send request as it would leave the program: its numbers made plain, the message
// for each number (one each, in the same order) composed, or the first problem found. The command
// line and the running copy's relayed requests both pass through here, so neither lets through what
// the other refuses.
struct CheckedSend {
    QStringList numbers;
    QStringList messages;
    QString problem; // empty when the request may go
};
CheckedSend checkSend(const QStringList& numbers, const QStringList& messages, int messageLimit);

} // namespace exchange
