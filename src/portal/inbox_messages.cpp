// SPDX-License-Identifier: GPL-3.0-or-later
#include "portal/inbox_messages.h"

#include "portal/mailbox_cleaning.h"

#include <QCryptographicHash>
#include <QHash>
#include <QRegularExpression>

namespace portal {
namespace {

// SHA-256 over the key's UTF-8 bytes, as 64 hex digits. Prints kept from an earlier start match
// only while this form and key() stay the same.
QString fingerprint(const InboxMessage& message)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(message.key().toUtf8(), QCryptographicHash::Sha256).toHex());
}

} // namespace

QList<InboxMessage> inboxMessages(const QString& pageText, int headerLines, int footerLines)
{
    // CR LF goes as one break: a CR left on a one-blank line would keep the cleaning from making
    // it a separator.
    QStringList lines = pageText.split(QRegularExpression(QStringLiteral("\r\n|\n")));
    // The uncounted empty line after a final break, as the window counts its lines.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    const QString separator = mailboxSeparator();
    QList<InboxMessage> messages;
    InboxMessage current;
    const auto close = [&] {
        // The exchange also empties current for the next group.
        if (!current.lines.isEmpty())
            messages.append(std::exchange(current, InboxMessage{}));
    };
    for (const QString& line : cleanMailboxLines(lines, headerLines, footerLines)) {
        if (line == separator) {
            close();
        } else if (!line.trimmed().isEmpty()) {
            // Of two empty lines in a row the cleaning keeps the second; dropped here, it cannot
            // take the sender's place.
            current.lines.append(line.trimmed());
        }
    }
    // The last message need not have a separator after it.
    close();
    return messages;
}

QList<InboxMessage> unseenMessages(const QList<InboxMessage>& messages, const QStringList& seen)
{
    QHash<QString, int> left;
    for (const QString& print : seen)
        ++left[print];
    QList<InboxMessage> unseen;
    for (const InboxMessage& message : messages) {
        // An unknown print starts at 0, so its message is new. With A seen once, A, A, B gives the
        // second A and B.
        int& count = left[fingerprint(message)];
        if (count > 0)
            --count;
        else
            unseen.append(message);
    }
    return unseen;
}

// Repeats stay in the list, because unseenMessages uses up one print per message.
QStringList seenFingerprints(const QList<InboxMessage>& messages)
{
    QStringList prints;
    for (const InboxMessage& message : messages)
        prints.append(fingerprint(message));
    return prints;
}

} // namespace portal
