// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/contact_lookup.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using exchange::ContactEntry;

// Looks names up in one fixed address book and compares what cli::findContact returns: the places,
// which are indexes into the book, and the ambiguity text. Entries spelled exactly as asked win
// over those that differ in case. Several entries with one and the same number all come back;
// entries with different numbers give no place and a text that lists them.
TEST(ContactLookup, TheSameNameFirstThenAnyCaseAndNeverAGuessBetweenTwoNumbers)
{
    const QList<ContactEntry> book = {
        {QStringLiteral("Ann Lee"), QStringLiteral("+1 555 0100")}, // 0
        {QStringLiteral("ann lee"), QStringLiteral("+15550101")},   // 1
        {QStringLiteral("Bo"), QStringLiteral("ext. 12")},          // 2: no phone number
        {QStringLiteral("Cy"), QStringLiteral("+44 12")},           // 3
        {QStringLiteral("cy"), QStringLiteral("+4412")},            // 4: Cy again, other case
        {QStringLiteral("Dee"), QStringLiteral("+4413")},           // 5
        {QStringLiteral("Dee"), QStringLiteral("+44 (13)")},        // 6: Dee again
        {QStringLiteral("Eve"), QStringLiteral("1")},               // 7
        {QStringLiteral("Eve"), QStringLiteral("2")},               // 8
    };
    struct Case {
        const char* name;
        // Without a value the name alone has to decide; with one, the number picks among entries
        // of that name.
        std::optional<const char*> number;
        QList<qsizetype> places;
        const char* ambiguity;
    };
    // "Cy" stops at place 3, its exact spelling, while "CY" matches no spelling exactly and so
    // gets 3 and 4, whose numbers are equal once the space is dropped. "ext. 12" matches only as
    // it stands: asking for "12" finds nothing.
    const Case cases[] = {
        {"Ann Lee", {}, {0}, ""},
        {"ANN LEE",
         {},
         {},
         "2 contacts are named 'ANN LEE': 'Ann Lee' +1 555 0100, 'ann lee' +15550101"},
        {"ANN LEE", "+1 (555) 0101", {1}, ""},
        {"Ann", {}, {}, ""},
        {"Nobody", {}, {}, ""},
        {"Bo", {}, {2}, ""},
        {"Bo", "ext. 12", {2}, ""},
        {"Bo", "12", {}, ""},
        {"Cy", {}, {3}, ""},
        {"CY", {}, {3, 4}, ""},
        {"Dee", {}, {5, 6}, ""},
        {"Dee", "+4413", {5, 6}, ""},
        {"Eve", {}, {}, "2 contacts are named 'Eve': 'Eve' 1, 'Eve' 2"},
        {"Eve", "2", {8}, ""},
        {"Eve", "3", {}, ""},
    };
    for (const Case& c : cases) {
        const std::optional<QString> number =
            c.number ? std::optional(QString::fromUtf8(*c.number)) : std::nullopt;
        SCOPED_TRACE(std::string(c.name) + " " + (c.number ? *c.number : "(no number)"));
        const cli::ContactMatch match = cli::findContact(book, QString::fromUtf8(c.name), number);
        // As standard vectors: two empty QLists compare through memcmp on null data.
        EXPECT_EQ(std::vector<qsizetype>(match.places.cbegin(), match.places.cend()),
                  std::vector<qsizetype>(c.places.cbegin(), c.places.cend()));
        EXPECT_EQ(match.ambiguity.toStdString(), c.ambiguity);
    }
}

} // namespace
