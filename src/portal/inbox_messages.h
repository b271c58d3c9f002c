// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "portal/portal_contract.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace portal {

// One message of a mailbox page: who it is from (the inbox) or to (the sent folder), when,
// if the page says, and its text; with the page's own lines of it.
struct InboxMessage {
    // The other party: the phone number the message names (digits, a leading "+" kept), the
    // page's label such as "From" dropped; a sender's name where the page shows no number.
    QString sender;
    // The time as the page shows it; empty when it shows none.
    QString time;
    // That time read; invalid when the page shows none or it is no date.
    QDateTime when;
    QString text;
    // The page's lines of the message, trimmed, as they came.
    QStringList lines;

    // What tells two messages apart: who and what. A time may be shown differently once the
    // inbox has been looked at, and the lines carry marks (read/unread) that change.
    QString key() const { return sender + QLatin1Char('\n') + text; }

    bool operator==(const InboxMessage&) const = default;
};

// The messages of a mailbox page's text, oldest first: its text lines (unwrapped) cleaned as
// the window cleans them, then told apart as `layout` says (by itself when it says nothing)
// and read by its pattern or the built-in rule. `monthFirst`: how a date with slashes reads.
QList<InboxMessage> mailboxMessages(const QString& pageText, int headerLines, int footerLines,
                                    const MailboxLayout& layout, bool monthFirst = false);
// The inbox's, as the contract frames and lists it.
QList<InboxMessage> inboxMessages(const QString& pageText, const PortalContract& contract = {});
// The sent folder's: `sender` is the recipient.
QList<InboxMessage> sentFolderMessages(const QString& pageText,
                                       const PortalContract& contract = {});

// How many of the sent folder's messages are `message` to `number`: the recipient's digits
// the same, or the one ending in the other's (a number with and without its country code),
// the text the same but for runs of white space. For a sent folder portal.ini lays out.
int sentFolderCount(const QList<InboxMessage>& folder, const QString& number,
                    const QString& message);

// Those of `messages` not among `seen` (keys' fingerprints, as seenFingerprints gives
// them), counted: a message twice in the inbox and once in seen is new once.
QList<InboxMessage> unseenMessages(const QList<InboxMessage>& messages, const QStringList& seen);

// The fingerprints of the messages' keys: what is kept of them between starts (no text of
// a message is written to disk).
QStringList seenFingerprints(const QList<InboxMessage>& messages);
// What a look asks the seen file about: each message's fingerprint, and the form earlier
// versions kept, so that an upgrade tells nothing already told.
QStringList seenCandidates(const QList<InboxMessage>& messages);

} // namespace portal
