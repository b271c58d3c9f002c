// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "portal/inbox_messages.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace core {

// What one look at an account's inbox leaves behind.
struct InboxTakenIn {
    // The messages not seen before, oldest first; nothing when the account was never looked
    // at (the first look only learns what is there).
    std::optional<QList<portal::InboxMessage>> unseen;
    bool seenKept = true;
    // Why the messages that came could not be kept; empty when they were (or keeping is off).
    QString keepProblem;
};

// The one rule for a look at the inbox, whoever looks (the watch, the user's view, the
// command line's `inbox --new`): the messages not seen before are kept in the user's data
// folder (all of them at an account's first look) when `keep` is on, then the page as it
// stands becomes what was seen. Kept before seen: a crash between the two keeps a message
// twice at worst, never loses it. `now` is the time a message without one of the portal's
// was first seen.
InboxTakenIn takeInInbox(const QString& account, const QList<portal::InboxMessage>& messages,
                         const QDateTime& now, bool keep);

} // namespace core
