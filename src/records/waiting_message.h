// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>

namespace records {

// One message in the waiting outbox: where it goes, what it says, when it is due, and how
// far it has come.
struct WaitingMessage {
    enum class State {
        Due,     // goes at `due`
        Waiting, // could not reach the portal; tried again at `next`
        Held,    // too late at the program's start, or the portal stayed away too long:
                 // waits for the user (send now, or remove)
        Posted,  // handed to the portal; its outcome not yet read
        Unsure,  // no reply and the portal's outbox could not be read: never sent again by
                 // the program, waits for the user
    };
    // Who handed it over: Send later or `send --at`, the strip's Send, a send the command
    // line relayed through the window, the command line's own send.
    enum class Origin { Later, Strip, Relayed, CommandLine };
    QString id;
    QString number;
    QString message;
    QDateTime due;
    State state = State::Due;
    // Waiting: since when; Held, Posted, Unsure: when it became so.
    QDateTime since;
    // The next try of a waiting message.
    QDateTime next;
    // Tries that did not reach the portal, in a row.
    int tries = 0;
    QDateTime created;
    Origin origin = Origin::Later;
    // Why it is held, when the program held it for a reason of the message's own.
    QString reason;

    bool operator==(const WaitingMessage&) const = default;
};

// The state's name in the outbox file and in `queue --json`.
QString stateName(WaitingMessage::State state);

} // namespace records
