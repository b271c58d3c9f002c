// SPDX-License-Identifier: GPL-3.0-or-later
#include "portal/message_cost.h"

#include <gtest/gtest.h>

using namespace portal;

namespace {

// Checks messageCost, which weighs a message against a portal's contract and reports its
// characters, encoding, parts, the character that forced Unicode, and whether the portal takes it.
// Two small builders start from a default contract and change just the limit or the way of
// counting. The rows of one table then go through a single loop that compares the five results, so
// a new rule needs only a new row.
PortalContract limitedTo(int limit)
{
    PortalContract contract;
    contract.messageLimit = limit;
    return contract;
}

// A part length of 0 means that this portal has no parts at all: the 400-character row expects 0
// parts, not 1.
PortalContract countingCharacters(int partLength = 0)
{
    PortalContract contract;
    contract.counting = PartCounting::Characters;
    contract.partLength = partLength;
    return contract;
}

// The characters field counts what the user typed, not the 7-bit places used: 80 euro signs are 80
// characters although they fill 160 places. The cause stays empty while the message is 7-bit.
struct CostCase {
    const char* name;
    QString message;
    PortalContract contract;
    int characters;
    MessageEncoding encoding;
    int parts;
    QString unicodeCause;
    bool acceptable;
};

} // namespace

TEST(MessageCost, CountsCharactersAndPartsAsAPhoneWould)
{
    // The text is decoded before it is repeated, so a euro sign counts as one character rather
    // than three UTF-8 bytes.
    const auto repeat = [](const char* text, int times) {
        return QString::fromUtf8(text).repeated(times);
    };
    using enum MessageEncoding;
    // In the row with a euro sign between two runs of 152, the message needs 306 places, which
    // would just fill two parts of 153. But the first part has one place left and the euro sign
    // needs two, so it moves on: 152 places, then 2 + 151, then 1, which makes three parts.
    const CostCase cases[] = {
        {"empty", QString(), {}, 0, Gsm7, 0, {}, true},
        {"plain", QStringLiteral("How are you doing?"), {}, 18, Gsm7, 1, {}, true},
        {"160 plain fill one SMS", repeat("a", 160), {}, 160, Gsm7, 1, {}, true},
        {"161 plain need two parts of 153", repeat("a", 161), {}, 161, Gsm7, 2, {}, true},
        {"306 plain fill two parts", repeat("a", 306), {}, 306, Gsm7, 2, {}, true},
        {"307 plain need three", repeat("a", 307), {}, 307, Gsm7, 3, {}, true},
        {"GSM letters with accents stay 7-bit",
         QString::fromUtf8("Grüße à Ñoño é ì ò ù Ä"),
         {},
         22,
         Gsm7,
         1,
         {},
         true},
        {"extension characters count twice: 80 euro signs fill one SMS",
         repeat("€", 80),
         {},
         80,
         Gsm7,
         1,
         {},
         true},
        {"81 euro signs need two parts", repeat("€", 81), {}, 81, Gsm7, 2, {}, true},
        {"brackets, braces, tilde, caret, bar, backslash count twice: 160 places",
         repeat("a", 144) + QStringLiteral("[]{}~^|\\"),
         {},
         152,
         Gsm7,
         1,
         {},
         true},
        {"and one more is 161",
         repeat("a", 145) + QStringLiteral("[]{}~^|\\"),
         {},
         153,
         Gsm7,
         2,
         {},
         true},
        {"an extension character is never cut across two parts",
         repeat("a", 152) + QString::fromUtf8("€") + repeat("a", 152),
         {},
         305,
         Gsm7,
         3,
         {},
         true},
        {"one character outside the alphabet makes it Unicode",
         QString::fromUtf8("Très bien, â demain"),
         {},
         19,
         Unicode,
         1,
         QString::fromUtf8("â"),
         true},
        {"70 Unicode characters fill one SMS",
         QString::fromUtf8("â") + repeat("a", 69),
         {},
         70,
         Unicode,
         1,
         QString::fromUtf8("â"),
         true},
        {"71 Unicode characters need two parts of 67",
         QString::fromUtf8("â") + repeat("a", 70),
         {},
         71,
         Unicode,
         2,
         QString::fromUtf8("â"),
         true},
        {"135 Unicode characters need three",
         QString::fromUtf8("â") + repeat("a", 134),
         {},
         135,
         Unicode,
         3,
         QString::fromUtf8("â"),
         true},
        {"the first of several causes is named",
         QString::fromUtf8("ok ç then ô"),
         {},
         11,
         Unicode,
         1,
         QString::fromUtf8("ç"),
         true},
        {"a character the portal cannot carry",
         QString::fromUtf8("Hi Олег"),
         {},
         7,
         Unicode,
         1,
         QString::fromUtf8("О"),
         false},
        {"at the limit", repeat("a", 20), limitedTo(20), 20, Gsm7, 1, {}, true},
        {"over the limit", repeat("a", 21), limitedTo(20), 21, Gsm7, 1, {}, false},
        {"a portal with parts of its own length counts characters alone",
         QString::fromUtf8("â") + repeat("€", 99), countingCharacters(50), 100, Unicode, 2,
         QString::fromUtf8("â"), true},
        {"a portal that counts characters only counts no parts",
         repeat("a", 400),
         countingCharacters(),
         400,
         Gsm7,
         0,
         {},
         true},
    };
    for (const CostCase& c : cases) {
        SCOPED_TRACE(c.name);
        const MessageCost cost = messageCost(c.message, c.contract);
        EXPECT_EQ(cost.characters, c.characters);
        EXPECT_EQ(cost.encoding, c.encoding);
        EXPECT_EQ(cost.parts, c.parts);
        EXPECT_EQ(cost.unicodeCause, c.unicodeCause);
        // Unicode alone does not make a message unacceptable: the rows with "â" pass. The refused
        // rows are the Cyrillic one and the one with 21 characters against a limit of 20.
        EXPECT_EQ(cost.acceptable(), c.acceptable);
    }
}
