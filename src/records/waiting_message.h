// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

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
    // Who handed the message over: its outcome is told to that face, in its own words.
    enum class Origin {
        Later,       // Send later in the window, or `send --at`
        Strip,       // the strip's Send
        Relayed,     // the command line's send, passed to the running window
        CommandLine, // the command line's own send, with no window running
    };
    QString id;
    // How many times the item was written: a write based on an older one loses (see
    // WaitingListFile::put). Lines written before there were versions read as 0.
    int version = 0;
    QString number;
    QString message;
    QDateTime due;
    State state = State::Due;
    Origin origin = Origin::Later;
    // Why it is held, in words for the user (it failed the check when it was read back, say);
    // empty when nothing needs saying.
    QString reason;
    // Waiting: since when; Held, Posted, Unsure: when it became so.
    QDateTime since;
    // The next try of a waiting message.
    QDateTime next;
    // Tries that did not reach the portal, in a row.
    int tries = 0;
    QDateTime created;
    // Posted: how many sends of the same message to the same number the history held as
    // gone or perhaps gone when this one left (HistorySink::sentTwins). One more there by the
    // time it is settled says its own outcome was recorded by a run that ended before the
    // journal heard of it. Nothing when the history could not tell.
    std::optional<int> twinsBefore;

    bool operator==(const WaitingMessage&) const = default;
};

// The state's name in the outbox file and in `queue --json`.
QString stateName(WaitingMessage::State state);
// The origin's name in the outbox file: later, strip, relayed, command.
QString originName(WaitingMessage::Origin origin);

} // namespace records
