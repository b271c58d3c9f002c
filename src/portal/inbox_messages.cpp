// SPDX-License-Identifier: GPL-3.0-or-later
#include "portal/inbox_messages.h"

#include "portal/mailbox_cleaning.h"
#include "portal/message_parts.h"
#include "portal/number_format.h"

#include <QCryptographicHash>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace portal {
namespace {

QString fingerprint(const QString& key)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// What earlier versions kept of a message: its first two lines as the page showed them.
// Read, never written, so that an upgrade tells nothing already told.
QString pageKey(const InboxMessage& message)
{
    return message.lines.mid(0, 2).join(QLatin1Char('\n'));
}

// The messages' lines: the page's cleaned lines, trimmed, in groups between separators
// (a line of one blank, or an empty line left by the cleaning).
struct Blocks {
    QList<QStringList> blocks;
    bool separated = false; // the page has a separator among or after its messages
};

Blocks blocksOf(const QStringList& lines)
{
    const QString separator = mailboxSeparator();
    Blocks found{QList<QStringList>(1)};
    for (const QString& line : lines) {
        const QString trimmed = line.trimmed();
        if (line == separator || trimmed.isEmpty()) {
            found.separated = found.separated || !found.blocks.first().isEmpty();
            if (!found.blocks.last().isEmpty())
                found.blocks.append(QStringList());
        } else {
            found.blocks.last().append(trimmed);
        }
    }
    if (found.blocks.last().isEmpty())
        found.blocks.removeLast();
    return found;
}

bool beginsWithNumber(const QString& line)
{
    return findParty(withoutTime(line, findDateTime(line))).isNumber;
}

// Blocks where the page separates its messages by blank lines; one a line where it does
// not, or where every line begins with a number (a stray blank line in such a list).
MessageListing listingOf(const Blocks& found)
{
    if (!found.separated)
        return MessageListing::Lines;
    for (const QStringList& block : found.blocks) {
        if (block.size() > 1 && !std::all_of(block.begin(), block.end(), beginsWithNumber))
            return MessageListing::Blocks;
    }
    return MessageListing::Lines;
}

struct Reader {
    const MailboxLayout& layout;
    bool monthFirst;
    QRegularExpression pattern;

    // The pattern's reading of `text`, when it has one that matches.
    std::optional<MessageParts> byPattern(const QString& text) const
    {
        if (!pattern.isValid() || layout.pattern.isEmpty())
            return std::nullopt;
        const QRegularExpressionMatch match = pattern.match(text);
        if (!match.hasMatch())
            return std::nullopt;
        MessageParts parts;
        QString party = match.captured(QStringLiteral("recipient"));
        if (party.isEmpty())
            party = match.captured(QStringLiteral("sender"));
        const FoundParty number = findParty(party);
        parts.party = number.isNumber ? number.party : party.trimmed();
        parts.time = match.captured(QStringLiteral("time")).trimmed();
        if (!parts.time.isEmpty()) {
            // A time alone is read as such; the page's own form of a date is kept as shown.
            parts.when = findDateTime(parts.time + QLatin1Char(' '), monthFirst).when;
            if (!parts.when.isValid())
                parts.when = findDateTime(parts.time, monthFirst).when;
        }
        parts.text = match.captured(QStringLiteral("text")).trimmed();
        return parts;
    }

    static InboxMessage messageOf(const MessageParts& parts, const QStringList& lines)
    {
        return InboxMessage{parts.party, parts.time, parts.when, parts.text, lines};
    }

    // A block: the party named in its first line, the first date and time in any of its
    // lines, the text the rest of the first line, else its next line holding more than a
    // time (the lines after that are the portal's marks, such as "Status: Unread").
    InboxMessage block(const QStringList& lines) const
    {
        if (const auto parts = byPattern(lines.join(QLatin1Char('\n'))))
            return messageOf(*parts, lines);
        MessageParts parts = readMessageParts(lines.first(), monthFirst);
        if (parts.party.isEmpty()) {
            // A first line naming no number names the sender by itself ("From: BANK").
            static const QRegularExpression kLabel(QStringLiteral(R"(^\p{L}+\s*:\s*)"));
            parts.party = trimmedOfSeparators(QString(lines.first()).remove(kLabel));
            parts.text.clear();
        }
        for (qsizetype i = 1; i < lines.size() && (parts.text.isEmpty() || !parts.when.isValid());
             ++i) {
            const FoundTime time = findDateTime(lines[i], monthFirst);
            if (!parts.when.isValid() && time.at >= 0) {
                parts.time = lines[i].mid(time.at, time.length).trimmed();
                parts.when = time.when;
            }
            if (parts.text.isEmpty())
                parts.text = trimmedOfSeparators(withoutTime(lines[i], time));
        }
        return messageOf(parts, lines);
    }

    // One a line: a line that names no party continues the message before it (a message of
    // several lines).
    QList<InboxMessage> lines(const QStringList& all) const
    {
        QList<InboxMessage> messages;
        for (const QString& line : all) {
            std::optional<MessageParts> parts = byPattern(line);
            if (!parts) {
                parts = readMessageParts(line, monthFirst);
                if (parts->party.isEmpty() && !messages.isEmpty()) {
                    InboxMessage& last = messages.last();
                    last.text += QLatin1Char('\n') + line;
                    last.lines << line;
                    continue;
                }
            }
            messages << messageOf(*parts, {line});
        }
        return messages;
    }
};

bool monthFirstIn(const QString& region)
{
    // The regions that write the month before the day.
    static const QStringList kMonthFirst = {
        QStringLiteral("US"), QStringLiteral("PH"), QStringLiteral("PR"), QStringLiteral("GU"),
        QStringLiteral("VI"), QStringLiteral("AS"), QStringLiteral("MP"), QStringLiteral("UM")};
    return kMonthFirst.contains(region);
}

} // namespace

QList<InboxMessage> mailboxMessages(const QString& pageText, int headerLines, int footerLines,
                                    const MailboxLayout& layout, bool monthFirst)
{
    QStringList lines = pageText.split(QRegularExpression(QStringLiteral("\r\n|\n")));
    // The uncounted empty line after a final break, as the window counts its lines.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    const Blocks found = blocksOf(cleanMailboxLines(lines, headerLines, footerLines));
    const QList<QStringList>& blocks = found.blocks;
    const Reader reader{layout, monthFirst, QRegularExpression(layout.pattern)};
    MessageListing listing = layout.listing;
    if (listing == MessageListing::Found)
        listing = listingOf(found);
    if (listing == MessageListing::Lines) {
        QStringList all;
        for (const QStringList& block : blocks)
            all << block;
        return reader.lines(all);
    }
    QList<InboxMessage> messages;
    for (const QStringList& block : blocks)
        messages << reader.block(block);
    return messages;
}

QList<InboxMessage> inboxMessages(const QString& pageText, const PortalContract& contract)
{
    return mailboxMessages(pageText, contract.headerLines, contract.footerLines,
                           contract.inboxLayout, monthFirstIn(regionOf(contract)));
}

QList<InboxMessage> sentFolderMessages(const QString& pageText, const PortalContract& contract)
{
    return mailboxMessages(pageText, contract.headerLines, contract.footerLines,
                           contract.sentFolderLayout, monthFirstIn(regionOf(contract)));
}

int sentFolderCount(const QList<InboxMessage>& folder, const QString& number,
                    const QString& message)
{
    static const QRegularExpression kNotDigits(QStringLiteral("\\D+"));
    static const QRegularExpression kLeadingZeros(QStringLiteral("^0+"));
    static const QRegularExpression kSpaces(QStringLiteral("\\s+"));
    const auto digits = [](const QString& written) {
        return QString(written).remove(kNotDigits).remove(kLeadingZeros);
    };
    const auto words = [](const QString& text) {
        return QString(text).replace(kSpaces, QStringLiteral(" ")).trimmed();
    };
    // A shorter tail would match strangers' numbers.
    constexpr qsizetype kFewestDigits = 6;
    const QString wantedNumber = digits(number);
    const QString wantedText = words(message);
    if (wantedNumber.isEmpty() || wantedText.isEmpty())
        return 0;
    int count = 0;
    for (const InboxMessage& sent : folder) {
        const QString to = digits(sent.sender);
        const QString& shorter = to.size() < wantedNumber.size() ? to : wantedNumber;
        const bool sameNumber =
            to == wantedNumber || (shorter.size() >= kFewestDigits &&
                                   (to.endsWith(wantedNumber) || wantedNumber.endsWith(to)));
        count += sameNumber && words(sent.text) == wantedText ? 1 : 0;
    }
    return count;
}

QList<InboxMessage> unseenMessages(const QList<InboxMessage>& messages, const QStringList& seen)
{
    QHash<QString, int> left;
    for (const QString& print : seen)
        ++left[print];
    QList<InboxMessage> unseen;
    for (const InboxMessage& message : messages) {
        int* count = &left[fingerprint(message.key())];
        if (*count == 0)
            count = &left[fingerprint(pageKey(message))];
        if (*count > 0)
            --*count;
        else
            unseen.append(message);
    }
    return unseen;
}

QStringList seenFingerprints(const QList<InboxMessage>& messages)
{
    QStringList prints;
    for (const InboxMessage& message : messages)
        prints.append(fingerprint(message.key()));
    return prints;
}

QStringList seenCandidates(const QList<InboxMessage>& messages)
{
    QStringList prints = seenFingerprints(messages);
    for (const InboxMessage& message : messages)
        prints.append(fingerprint(pageKey(message)));
    return prints;
}

} // namespace portal
