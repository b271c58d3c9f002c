// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "portal/inbox_messages.h"
#include "portal/outcomes.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace instance {

// What passes between a start of the program and the copy that runs already: one JSON
// object a line, UTF-8. A start asks one thing a connection; the running copy answers it
// with one line or, for a send, with a line for each step.

// What a start asks.
struct Request {
    enum class Kind {
        Show,    // show the window, as the tray's "Show the Window" does
        Send,    // send each number its message in turn, through the window's connection
        Fill,    // put the number and the message into the strip and show it (an sms: link)
        Inbox,   // read the portal's inbox through the window's connection
        Places,  // where the window keeps its waiting list
        Unknown, // anything else: answered with Failed
    };
    Kind kind = Kind::Unknown;
    QStringList numbers;
    // Each number's message, in the order of numbers (for Fill: one).
    QStringList messages;
};

QJsonObject showRequest();
// One "message" for every number when they are all the same, else "messages", one each.
QJsonObject sendRequest(const QStringList& numbers, const QStringList& messages);
QJsonObject sendRequest(const QStringList& numbers, const QString& message);
QJsonObject fillRequest(const QString& number, const QString& message);
QJsonObject inboxRequest();
QJsonObject placesRequest();
Request readRequest(const QJsonObject& line);

// What the running copy answers.
struct Answer {
    enum class Kind {
        Shown,      // the window is shown
        Declined,   // the window cannot send now (not connected): the start sends itself
        Accepted,   // the numbers will go in turn; their outcomes follow
        Sending,    // `number` is on its way
        Sent,       // `report`: one number's outcome, told and recorded by the window
        LoginEnded, // `login`: the window's log-in cannot go on; nothing more is sent
        Failed,     // `reason`: the request cannot go on (its record, say, could not be written)
        Inbox,      // `account`'s inbox: `inbox`, oldest first
        Places,     // `waitingList`: the path of the window's waiting list
        Unknown,
    };
    Kind kind = Kind::Unknown;
    QString number;
    portal::SendReport report;
    portal::LoginOutcome login;
    QString reason;
    QString account;
    QList<portal::InboxMessage> inbox;
    QString waitingList;
};

QJsonObject shownAnswer();
QJsonObject declinedAnswer(const QString& reason);
QJsonObject acceptedAnswer();
QJsonObject sendingAnswer(const QString& number);
QJsonObject sentAnswer(const portal::SendReport& report);
QJsonObject loginAnswer(const portal::LoginOutcome& outcome);
QJsonObject failedAnswer(const QString& reason);
// Each message as its sender, time (as the page shows it), text and lines.
QJsonObject inboxAnswer(const QString& account, const QList<portal::InboxMessage>& messages);
QJsonObject placesAnswer(const QString& waitingList);
Answer readAnswer(const QJsonObject& line);

} // namespace instance
