// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>

namespace portal {

// A date with a time of day as a mailbox page writes one.
struct FoundTime {
    qsizetype at = -1; // where it begins in the text; -1 when the text holds none
    qsizetype length = 0;
    QDateTime when; // local time; invalid when the numbers make no date
};

// The first date and time in `text`: 2024-05-01 14:03, 01.05.2024 14:03 or
// 05/01/2024 2:03 PM (seconds optional, two-digit years of this century). Slashes put the
// month first when `monthFirst`, else the day, unless the first number cannot be a month.
FoundTime findDateTime(const QString& text, bool monthFirst = false);

// Where a message begins by naming the other party: the phone number it starts with, after
// a label such as "From" or "To:" (the label is dropped), else a short name before a colon
// ("BANK: ..."). `end` is where the rest of the text begins.
struct FoundParty {
    QString party; // empty when the text begins with none
    qsizetype end = 0;
    bool isNumber = false;
};
FoundParty findParty(const QString& text);

// One message's parts by the built-in rule: the party it starts with, the first date and
// time it holds, the text the rest (separators such as ":" or "|" around it dropped).
struct MessageParts {
    QString party;
    QString time; // as the page shows it
    QDateTime when;
    QString text;
};
MessageParts readMessageParts(const QString& text, bool monthFirst = false);

// The text left once the date and time are taken out, with the blanks and separators at
// its ends dropped.
QString withoutTime(const QString& text, const FoundTime& time);
QString trimmedOfSeparators(const QString& text);

} // namespace portal
