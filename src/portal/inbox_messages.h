// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "portal/portal_contract.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace portal {

// One message of the portal's inbox page: its lines between two separators (a line of
// one blank), the first naming the sender, the next its text.
struct InboxMessage {
    QStringList lines;

    QString sender() const { return lines.value(0); }
    QString text() const { return lines.value(1); }
    // What tells two messages apart: the sender and the text. The lines after them (a
    // read/unread mark) may change once the inbox has been looked at.
    QString key() const { return lines.mid(0, 2).join(QLatin1Char('\n')); }
};

// The messages of an inbox page's text, oldest first: its text lines (unwrapped) cleaned
// as the window cleans them, then cut at the separator lines; empty groups are dropped.
QList<InboxMessage> inboxMessages(const QString& pageText, int headerLines = kMailboxHeaderLines,
                                  int footerLines = kMailboxFooterLines);

// Those of `messages` not among `seen` (keys' fingerprints, as seenFingerprints gives
// them), counted: a message twice in the inbox and once in seen is new once.
QList<InboxMessage> unseenMessages(const QList<InboxMessage>& messages, const QStringList& seen);

// The fingerprints of the messages' keys: what is kept of them between starts (no text of
// a message is written to disk).
QStringList seenFingerprints(const QList<InboxMessage>& messages);

} // namespace portal
