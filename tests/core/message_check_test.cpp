// SPDX-License-Identifier: GPL-3.0-or-later
// The one check of a message: what it posts for each way a number and a message can be
// written, and what it refuses, with the reason the command line and the running copy's
// callers read.

#include "core/message_check.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <optional>
#include <utility>

namespace {

using core::Refusal;
using Kind = Refusal::Kind;
using portal::NumberFormat;

// A contact book the test writes, or one that cannot be read.
class FakeBook final : public core::ContactNames {
public:
    // A book made this way has no failure set, so read() hands back exactly these contacts.
    explicit FakeBook(QList<exchange::ContactEntry> contacts) : m_contacts(std::move(contacts)) {}
    // The failure is set after construction, which a static member may do to a private field. The
    // text matters: the row for an unreadable book expects it word for word after the file's name.
    static FakeBook unreadable()
    {
        FakeBook book({});
        book.m_failure = QStringLiteral("File access denied");
        return book;
    }

    // Gives the same answer at each call and touches no file, so the rows of the table do not
    // depend on the working directory.
    core::ContactsRead read() override { return {m_contacts, m_failure}; }

private:
    QList<exchange::ContactEntry> m_contacts;
    // Empty means the book was read, even if it holds no contacts.
    std::optional<QString> m_failure;
};

// The numbers are written in different ways on purpose: Ann's with its country, Cy's in national
// form, Bo's with a hyphen. The nameless entry has the same digits as Bo's and stands before it,
// so a lookup that stopped at the first match would fill in an empty name. The last name is in
// Cyrillic letters, which the portal cannot carry, so that a message can become unusable only once
// its name is filled in.
const QList<exchange::ContactEntry> kContacts = {
    {QStringLiteral("Ann Lee"), QStringLiteral("+49 151 2345 6789")},
    // A number without a name names no one.
    {QString(), QStringLiteral("5550100")},
    {QStringLiteral("Bo"), QStringLiteral("555-0100")},
    {QStringLiteral("Cy"), QStringLiteral("030 5550000")},
    {QStringLiteral("\u041E\u043B\u0435\u0433"), QStringLiteral("5557777")},
};

// The region is the same for each format, so two rows with the same number differ only in the
// format, the limit and the message. A low limit lets a row reach it with a short text.
portal::PortalContract contractFor(NumberFormat format, int limit = portal::kMessageLimit)
{
    portal::PortalContract contract;
    contract.numberFormat = format;
    contract.region = QStringLiteral("DE");
    contract.messageLimit = limit;
    return contract;
}

// Each row is one call of core::checkMessage with its full outcome: either the number and message
// to post, or the kind of refusal and its exact text. Adding a rule to the check means adding a
// row here, and changing the wording of a reason means changing it here too.
TEST(MessageCheck, PostsTheNumberInThePortalsFormAndTheMessageFilledOrSaysWhyNot)
{
    enum class Book { Contacts, Unreadable };
    struct Case {
        const char* what;
        NumberFormat format;
        int limit;
        QString number;
        QString message;
        Book book;
        // What is posted when it goes ...
        QString posted;
        // The message after {name} is filled in and letters are composed, so it can differ from
        // the one given in both text and length.
        QString sent;
        // ... or why it does not.
        std::optional<Kind> refused{};
        QString reason{};
    };
    // The rows over this limit spell out 1600 in their reason, so a change of
    // portal::kMessageLimit must be made in those texts as well.
    const int kLimit = portal::kMessageLimit;
    const QString hi = QStringLiteral("Hi");
    // The placeholder makes the check look in the book. Plain hi needs no name, which is why a row
    // with an unreadable book can still be accepted.
    const QString hiName = QStringLiteral("Hi {name}");
    // With the region DE, 0151 2345 6789 loses its leading 0 and becomes +4915123456789 in E164,
    // while the international form puts 00 in place of the plus. The limit applies to the filled
    // text: "Hi {name}!" is 10 characters as written, but "Hi Ann Lee!" is 11 and is refused at
    // 10; "Hey {name}!" is 11 as written, but "Hey Bo!" is 7 and goes. A character that cannot be
    // carried is listed once, however often it occurs, as the number of three equal digits shows.
    const Case cases[] = {
        // Numbers in each form the portal may want.
        {"as typed, grouping and all", NumberFormat::AsTyped, kLimit, QStringLiteral("555 1234"),
         hi, Book::Contacts, QStringLiteral("555 1234"), hi},
        {"e164", NumberFormat::E164, kLimit, QStringLiteral("0151 2345 6789"), hi, Book::Contacts,
         QStringLiteral("+4915123456789"), hi},
        {"national", NumberFormat::National, kLimit, QStringLiteral("+49 151 2345 6789"), hi,
         Book::Contacts, QStringLiteral("015123456789"), hi},
        {"international", NumberFormat::International, kLimit, QStringLiteral("+49 151 2345 6789"),
         hi, Book::Contacts, QStringLiteral("004915123456789"), hi},
        {"too short for its country",
         NumberFormat::E164,
         kLimit,
         QStringLiteral("12"),
         hi,
         Book::Contacts,
         {},
         {},
         Kind::NumberUnusable,
         QStringLiteral("'12' cannot be a phone number: it is too short")},
        {"no phone number",
         NumberFormat::National,
         kLimit,
         QStringLiteral("call me"),
         hi,
         Book::Contacts,
         {},
         {},
         Kind::NumberUnusable,
         QStringLiteral("'call me' is not a phone number")},

        // No number, or one that would write into a terminal, a record or a report.
        {"no number",
         NumberFormat::AsTyped,
         kLimit,
         QString(),
         hi,
         Book::Contacts,
         {},
         {},
         Kind::NumberEmpty,
         QStringLiteral("a number is empty")},
        {"blanks only",
         NumberFormat::E164,
         kLimit,
         QStringLiteral("  "),
         hi,
         Book::Contacts,
         {},
         {},
         Kind::NumberEmpty,
         QStringLiteral("a number is empty")},
        {"a line break, posted as typed",
         NumberFormat::AsTyped,
         kLimit,
         QStringLiteral("555\n1/1 ok"),
         hi,
         Book::Contacts,
         {},
         {},
         Kind::NumberControl,
         QStringLiteral("the number '555\n1/1 ok' holds a control character")},
        {"an escape sequence",
         NumberFormat::AsTyped,
         kLimit,
         QStringLiteral("555\x1b[2K"),
         hi,
         Book::Contacts,
         {},
         {},
         Kind::NumberControl,
         QStringLiteral("the number '555\x1b[2K' holds a control character")},
        {"an escape the phone library would read past",
         NumberFormat::E164,
         kLimit,
         QStringLiteral("+49 151 2345 6789\x1b]52;c;aGk=\x07"),
         hi,
         Book::Contacts,
         {},
         {},
         Kind::NumberControl,
         QStringLiteral("the number '+49 151 2345 6789\x1b]52;c;aGk=\x07' holds a control "
                        "character")},
        {"a direction override",
         NumberFormat::AsTyped,
         kLimit,
         QStringLiteral("555\u202E4321"),
         hi,
         Book::Contacts,
         {},
         {},
         Kind::NumberControl,
         QStringLiteral("the number '555\u202E4321' holds a control character")},

        // {name}: one rule, however the number is written.
        {"a name by the digits, posted as typed", NumberFormat::AsTyped, kLimit,
         QStringLiteral("555 0100"), hiName, Book::Contacts, QStringLiteral("555 0100"),
         QStringLiteral("Hi Bo")},
        {"the same contact, its number written another way", NumberFormat::AsTyped, kLimit,
         QStringLiteral("+4915123456789"), hiName, Book::Contacts, QStringLiteral("+4915123456789"),
         QStringLiteral("Hi Ann Lee")},
        {"the national form of a contact saved with its country", NumberFormat::E164, kLimit,
         QStringLiteral("0151 23456789"), hiName, Book::Contacts, QStringLiteral("+4915123456789"),
         QStringLiteral("Hi Ann Lee")},
        {"the international form of a contact saved nationally", NumberFormat::National, kLimit,
         QStringLiteral("+49 30 5550000"), hiName, Book::Contacts, QStringLiteral("0305550000"),
         QStringLiteral("Hi Cy")},
        // Without a region a number's country is not known: digits must agree.
        {"the national form where numbers go as typed",
         NumberFormat::AsTyped,
         kLimit,
         QStringLiteral("0151 23456789"),
         hiName,
         Book::Contacts,
         {},
         {},
         Kind::NoContactForName,
         QStringLiteral("the message holds {name}, but no contact in ctinfo.dat has the number "
                        "0151 23456789")},
        {"no contact has the number",
         NumberFormat::E164,
         kLimit,
         QStringLiteral("030 5559999"),
         hiName,
         Book::Contacts,
         {},
         {},
         Kind::NoContactForName,
         QStringLiteral("the message holds {name}, but no contact in ctinfo.dat has the number "
                        "030 5559999")},
        {"a book that cannot be read",
         NumberFormat::AsTyped,
         kLimit,
         QStringLiteral("5550100"),
         hiName,
         Book::Unreadable,
         {},
         {},
         Kind::ContactBookUnreadable,
         QStringLiteral("ctinfo.dat: File access denied")},
        {"a book that cannot be read, and no name asked for", NumberFormat::AsTyped, kLimit,
         QStringLiteral("5550100"), hi, Book::Unreadable, QStringLiteral("5550100"), hi},
        {"every place for the name", NumberFormat::AsTyped, kLimit, QStringLiteral("5550100"),
         QStringLiteral("{name}? {name}!"), Book::Contacts, QStringLiteral("5550100"),
         QStringLiteral("Bo? Bo!")},

        // Characters, and the message as it goes.
        {"characters the portal cannot carry",
         NumberFormat::AsTyped,
         kLimit,
         QStringLiteral("5551234"),
         QStringLiteral("\u041F\u0440\u0438\u0432\u0435\u0442, \u043C"),
         Book::Contacts,
         {},
         {},
         Kind::CharactersNotCarried,
         QStringLiteral("the message holds characters the portal cannot carry: "
                        "\u041F \u0440 \u0438 \u0432 \u0435 \u0442 \u043C")},
        {"characters the portal cannot carry, in the number",
         NumberFormat::AsTyped,
         kLimit,
         QStringLiteral("\uFF15\uFF15\uFF15"),
         hi,
         Book::Contacts,
         {},
         {},
         Kind::CharactersNotCarried,
         QStringLiteral("the number '\uFF15\uFF15\uFF15' holds characters the portal cannot "
                        "carry: \uFF15")},
        {"a name the portal cannot carry",
         NumberFormat::AsTyped,
         kLimit,
         QStringLiteral("5557777"),
         hiName,
         Book::Contacts,
         {},
         {},
         Kind::MessageNotTaken,
         QStringLiteral("the message holds characters the portal cannot carry: "
                        "\u041E \u043B \u0435 \u0433")},
        {"an empty message",
         NumberFormat::AsTyped,
         kLimit,
         QStringLiteral("5551234"),
         QString(),
         Book::Contacts,
         {},
         {},
         Kind::MessageEmpty,
         QStringLiteral("the message is empty")},
        {"exactly at the limit", NumberFormat::AsTyped, kLimit, QStringLiteral("5551234"),
         QString(kLimit, u'x'), Book::Contacts, QStringLiteral("5551234"), QString(kLimit, u'x')},
        {"one over the limit",
         NumberFormat::AsTyped,
         kLimit,
         QStringLiteral("5551234"),
         QString(kLimit + 1, u'x'),
         Book::Contacts,
         {},
         {},
         Kind::MessageNotTaken,
         QStringLiteral("the message is longer than the 1600 characters the portal takes")},
        {"3004 characters",
         NumberFormat::AsTyped,
         kLimit,
         QStringLiteral("5551234"),
         QString(3004, u'x'),
         Book::Contacts,
         {},
         {},
         Kind::MessageNotTaken,
         QStringLiteral("the message is longer than the 1600 characters the portal takes")},
        // Measured as it goes, its name filled in.
        {"a name that takes it over the limit",
         NumberFormat::E164,
         10,
         QStringLiteral("+4915123456789"),
         QStringLiteral("Hi {name}!"),
         Book::Contacts,
         {},
         {},
         Kind::MessageNotTaken,
         QStringLiteral("the message is longer than the 10 characters the portal takes")},
        {"a name that brings it within", NumberFormat::AsTyped, 10, QStringLiteral("5550100"),
         QStringLiteral("Hey {name}!"), Book::Contacts, QStringLiteral("5550100"),
         QStringLiteral("Hey Bo!")},
        // Composed before it is measured and posted: three characters, not four.
        {"a letter and its mark", NumberFormat::AsTyped, 3, QStringLiteral("5551234"),
         QStringLiteral("Zoe\u0308"), Book::Contacts, QStringLiteral("5551234"),
         QStringLiteral("Zo\u00EB")},
    };
    for (const Case& c : cases) {
        // Adds the row's description to each failure reported below, until this pass of the loop
        // ends.
        SCOPED_TRACE(c.what);
        // Built anew for each row, and not const, because read() is not a const method.
        FakeBook book = c.book == Book::Unreadable ? FakeBook::unreadable() : FakeBook(kContacts);
        const core::MessageCheck checked =
            core::checkMessage(c.number, c.message, contractFor(c.format, c.limit), book);
        if (!c.refused) {
            // The reason is worked out only if the assertion fails, so the empty refusal of an
            // accepted message is not dereferenced. A failure here ends the whole test, and the
            // rows after it do not run.
            ASSERT_TRUE(checked.accepted()) << core::refusalReason(*checked.refusal).toStdString();
            EXPECT_EQ(checked.number, c.posted);
            EXPECT_EQ(checked.message, c.sent);
            continue;
        }
        // Must come before the lines below, which dereference the refusal.
        ASSERT_FALSE(checked.accepted()) << checked.message.toStdString();
        // The kind is compared apart from the text because one kind can have several texts:
        // MessageNotTaken stands both for a message too long and for a name the portal cannot
        // carry.
        EXPECT_EQ(checked.refusal->kind, *c.refused);
        EXPECT_EQ(checked.refusal->number, c.number); // faces name it as it was written
        EXPECT_EQ(core::refusalReason(*checked.refusal), c.reason);
        // A refusal leaves nothing to post, even where the number by itself was fine, as in the
        // row with the empty message.
        EXPECT_TRUE(checked.number.isEmpty());
        EXPECT_TRUE(checked.message.isEmpty());
    }
}

// A face that takes its numbers first (the command line) refuses a number for what the
// whole check would refuse it for, and posts it in the same form.
TEST(MessageCheck, TheNumbersPartAloneJudgesANumberAsTheWholeCheckDoes)
{
    // One number for each way a number can fail: too short, not a number, empty, with a control
    // character, with a character the portal cannot carry. The first and last are good ones, in
    // national form and with the country.
    const QString numbers[] = {
        QStringLiteral("0151 2345 6789"), QStringLiteral("12"),
        QStringLiteral("call me"),        QString(),
        QStringLiteral("555\x1b[2K"),     QStringLiteral("\uFF15"),
        QStringLiteral("+49 30 5550000"),
    };
    // No outcomes are written down here. The whole check is the measure, and the table above pins
    // what it says; this test only keeps the two from drifting apart, over four formats and seven
    // numbers.
    for (const NumberFormat format : {NumberFormat::AsTyped, NumberFormat::E164,
                                      NumberFormat::National, NumberFormat::International}) {
        for (const QString& number : numbers) {
            SCOPED_TRACE(number.toStdString());
            FakeBook book(kContacts);
            const portal::PortalContract contract = contractFor(format);
            // "Hi" is short, plain and without {name}, so a refusal by the whole check can only be
            // about the number. With a message that could fail too, the two results would not be
            // comparable.
            const core::MessageCheck whole =
                core::checkMessage(number, QStringLiteral("Hi"), contract, book);
            // Takes no book and no message, so a caller can judge a number before it has either.
            const core::MessageCheck alone = core::checkNumber(number, contract);
            // Compared for refused numbers as well, where both must be empty.
            EXPECT_EQ(alone.number, whole.number);
            // Once this holds, the refusals are both there or both missing, so testing one of them
            // is enough before dereferencing both.
            ASSERT_EQ(alone.refusal.has_value(), whole.refusal.has_value());
            if (alone.refusal) {
                EXPECT_EQ(alone.refusal->kind, whole.refusal->kind);
                EXPECT_EQ(core::refusalReason(*alone.refusal), core::refusalReason(*whole.refusal));
            }
        }
    }
}

// One field of ctinfo.dat: a byte with the length, then the text filled up with zero bytes to 20,
// 21 bytes in all. "Bo" becomes the byte 2, the two letters and 18 zeros. The text must be at most
// 20 bytes long, counted in bytes and not in characters; "+49 151 2345 6789" takes 17.
QByteArray field(const QByteArray& text)
{
    return QByteArray(1, static_cast<char>(text.size())) + text +
           QByteArray(20 - text.size(), '\0');
}

// The book as the check reads it from ctinfo.dat: each contact with its number, none where
// there is no book, and the I/O error's text where it cannot be read.
TEST(MessageCheck, TheContactBookIsReadFromTheWorkingDirectory)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The working directory belongs to the whole process, so it is remembered here and put back at
    // the end for the tests that run afterwards.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));

    // Gets no path, so the file is looked for in the current directory. The same object serves all
    // three reads below, and each must show the file as it is at that moment.
    core::BookNames names;
    core::ContactsRead read = names.read();
    // A missing file is not a failure: the book then simply has no contacts, and a message without
    // {name} is not held up.
    EXPECT_EQ(read.failure, std::nullopt);
    EXPECT_TRUE(read.contacts.isEmpty());

    QFile file(QStringLiteral("ctinfo.dat"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A contact is two fields in a row, the name and then the number, with nothing before the
    // first contact or between the two.
    file.write(field("Ann Lee") + field("+49 151 2345 6789") + field("Bo") + field("5550100"));
    // Closing writes out what QFile still holds in its buffer; without it the read below could
    // find an empty or partial file.
    file.close();
    read = names.read();
    EXPECT_EQ(read.failure, std::nullopt);
    // Must hold before at(1) is used, which requires a valid index.
    ASSERT_EQ(read.contacts.size(), 2);
    // The second contact is the one looked at, because it comes out right only if the reader steps
    // over the first one by its exact size, padding included.
    EXPECT_EQ(read.contacts.at(1).name, QStringLiteral("Bo"));
    EXPECT_EQ(read.contacts.at(1).number, QStringLiteral("5550100"));
    // The whole way with a real file: 0151 23456789 and the saved +49 151 2345 6789 both come to
    // +4915123456789, so Ann's name is found although the two are written differently.
    const core::MessageCheck checked =
        core::checkMessage(QStringLiteral("0151 23456789"), QStringLiteral("Hi {name}"),
                           contractFor(NumberFormat::E164), names);
    EXPECT_EQ(checked.message, QStringLiteral("Hi Ann Lee"));

    // Others may write to it: it is not read, even by root.
    ASSERT_EQ(::chmod("ctinfo.dat", 0666), 0);
    // The contents are the same as in the read that succeeded, so only the new file mode can
    // account for a different result.
    read = names.read();
    // The same text that FakeBook::unreadable() gives, which keeps the table's row for an
    // unreadable book true to the real one.
    EXPECT_EQ(read.failure, QStringLiteral("File access denied"));
    // The contacts of the earlier read must not come back along with the failure.
    EXPECT_TRUE(read.contacts.isEmpty());

    // Done while dir still exists, since its destructor removes the directory when the test
    // returns.
    ASSERT_TRUE(QDir::setCurrent(before));
}

} // namespace
