// SPDX-License-Identifier: GPL-3.0-or-later
// Conversations made of what was sent (the history, the waiting list) and what came (kept
// messages), one per person however the number was written.

#include "core/conversations.h"

#include <gtest/gtest.h>

namespace {

using core::Conversation;
using core::ConversationBook;
using Kind = core::ConversationItem::Kind;

const QDateTime kMay(QDate(2024, 5, 1), QTime(9, 0));

portal::PortalContract german()
{
    portal::PortalContract contract;
    contract.region = QStringLiteral("DE");
    return contract;
}

// "kind text" of each item, in order.
QStringList thread(const Conversation& conversation)
{
    QStringList out;
    for (const core::ConversationItem& item : conversation.items)
        out << core::kindName(item.kind) + u' ' + item.text;
    return out;
}

QStringList titles(const QList<Conversation>& conversations)
{
    QStringList out;
    for (const Conversation& conversation : conversations)
        out << conversation.title();
    return out;
}

records::WaitingMessage waiting(const QString& number, const QString& text, const QDateTime& due)
{
    records::WaitingMessage message;
    message.number = number;
    message.message = text;
    message.due = due.toUTC();
    return message;
}

records::KeptMessage came(const QString& sender, const QString& text, const QDateTime& time)
{
    return records::KeptMessage{sender, time.toUTC(), {}, text, time.toUTC()};
}

// Ann written three ways, Bob once, a sender's name, and Ann in the contact book.
ConversationBook book()
{
    ConversationBook book(german());
    book.addContact(QStringLiteral("Ann"), QStringLiteral("0151 2345678"));
    book.addRecord(QStringLiteral("01512345678"), QStringLiteral("hello"), QStringLiteral("ok"),
                   kMay);
    book.addRecord(QStringLiteral("+4930123456"), QStringLiteral("to Bob"),
                   QStringLiteral("failed"), kMay.addSecs(60));
    // A time that cannot be read: the time of the record before it in the file (Bob's).
    book.addRecord(QStringLiteral("0151-2345678"), QStringLiteral("again?"),
                   QStringLiteral("unsure"), QDateTime());
    book.addReceived(
        came(QStringLiteral("+491512345678"), QStringLiteral("hi back"), kMay.addSecs(30)));
    book.addReceived(came(QStringLiteral("BANK"), QStringLiteral("your code"), kMay.addSecs(90)));
    book.addWaiting(
        waiting(QStringLiteral("+49 151 2345678"), QStringLiteral("see you"), kMay.addDays(1)));
    return book;
}

TEST(Conversations, NumbersWrittenDifferentlyAreOnePersonInTimeOrder)
{
    const QList<Conversation> all = book().conversations();
    // Newest first: Ann's waiting message goes tomorrow.
    EXPECT_EQ(titles(all), (QStringList{"Ann", "BANK", "+4930123456"}));
    const Conversation& ann = all.first();
    EXPECT_EQ(ann.person, QStringLiteral("+491512345678"));
    EXPECT_EQ(thread(ann),
              (QStringList{"sent hello", "received hi back", "unsure again?", "waiting see you"}));
    EXPECT_EQ(ann.numbers.size(), 4) << "each form kept as written";
    EXPECT_EQ(thread(all[2]), QStringList{"failed to Bob"});
}

TEST(Conversations, FoundByNameOrAnyFormOfTheNumber)
{
    const ConversationBook ann = book();
    for (const char* asked : {"ann", "ANN", "+49 151 2345678", "0151/2345678", "004915123456 78"})
        EXPECT_EQ(ann.find(QString::fromUtf8(asked)).value_or(Conversation{}).title(),
                  QStringLiteral("Ann"))
            << asked;
    EXPECT_EQ(ann.find(QStringLiteral("bank")).value_or(Conversation{}).title(),
              QStringLiteral("BANK"));
    EXPECT_FALSE(ann.find(QStringLiteral("0170 9999999")).has_value());
    EXPECT_FALSE(ann.find(QStringLiteral("Carl")).has_value());
    // A contact with nothing said yet: an empty conversation to start one.
    ConversationBook withCarl = book();
    withCarl.addContact(QStringLiteral("Carl"), QStringLiteral("0170 1111111"));
    const std::optional<Conversation> carl = withCarl.find(QStringLiteral("carl"));
    ASSERT_TRUE(carl.has_value());
    EXPECT_TRUE(carl->items.isEmpty());
}

TEST(Conversations, SearchFindsInNamesNumbersAndTexts)
{
    const ConversationBook all = book();
    const struct {
        const char* words;
        QStringList found;
    } cases[] = {
        {"", {"Ann", "BANK", "+4930123456"}},
        {"an", {"Ann", "BANK"}},     // names, any letter case
        {"30123", {"+4930123456"}},  // a part of a number
        {"HI BACK", {"Ann"}},        // what came
        {"to bob", {"+4930123456"}}, // what went
        {"nobody says this", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(titles(all.search(QString::fromUtf8(c.words))), c.found) << c.words;
}

} // namespace
