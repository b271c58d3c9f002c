// SPDX-License-Identifier: GPL-3.0-or-later
#include "portal/inbox_messages.h"
#include "portal/message_parts.h"
#include "portal/seen_inbox.h"

#include <QCryptographicHash>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using portal::InboxMessage;

namespace {

// An inbox page's text as the portal's pages read: six header lines, the messages (sender,
// text, status, a one-blank line, two empty ones), seven footer lines.
QString page(const QList<QStringList>& messages)
{
    // inboxMessages is given no line counts, so these six lines and the seven at the end must
    // match the frame it expects. One line more or less here would shift the cut into the
    // messages.
    QStringList lines = {"SMS Portal",   "Inbox",       "Account: a@b",
                         "n message(s)", "Newest last", "=="};
    for (const QStringList& message : messages)
        lines << message << QStringLiteral(" ") << QString() << QString();
    lines << QStringList{"==", "End", "Up to 50", "Help", "Privacy", "Terms", "2024"};
    // The closing line break leaves an empty piece after "2024" when the text is split; it must
    // not throw the footer count off by one.
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QStringList senders(const QList<InboxMessage>& messages)
{
    QStringList out;
    for (const InboxMessage& message : messages)
        out << message.sender + u'|' + message.text;
    return out;
}

} // namespace

TEST(InboxMessages, APageIsCutIntoItsMessagesOldestFirst)
{
    const QList<InboxMessage> messages =
        portal::inboxMessages(page({{"From +15550100", "Hello there", "Status: Unread"},
                                    {"From +15550101", "  Dinner & more?  ", "Status: Read"}}));
    // The sender has lost its "From " label, the text its outer blanks, and the status line is in
    // neither.
    EXPECT_EQ(senders(messages),
              (QStringList{"+15550100|Hello there", "+15550101|Dinner & more?"}));
    // A page with a frame but no messages, and a text shorter than the frame, both give an empty
    // list.
    EXPECT_TRUE(portal::inboxMessages(page({})).isEmpty());
    EXPECT_TRUE(portal::inboxMessages(QString()).isEmpty());
}

TEST(InboxMessages, OnlyMessagesNotSeenBeforeAreNew)
{
    const QStringList a = {"From +111", "same words", "Status: Unread"};
    const QStringList b = {"From +222", "other words", "Status: Unread"};
    // Differs from a in the status line alone, to show that the status has no part in the
    // fingerprint.
    const QStringList aRead = {"From +111", "same words", "Status: Read"};
    const struct {
        const char* what;
        QList<QStringList> before;
        QList<QStringList> now;
        QStringList unseen;
    } cases[] = {
        {"nothing changed", {a, b}, {a, b}, {}},
        {"one came", {a}, {a, b}, {"+222|other words"}},
        {"a mark of having been read changes nothing", {a}, {aRead}, {}},
        {"the same words twice: the second is new", {a}, {a, a}, {"+111|same words"}},
        {"one went, none came", {a, b}, {b}, {}},
        {"all new", {}, {a, b}, {"+111|same words", "+222|other words"}},
    };
    for (const auto& c : cases) {
        // Fingerprints are counted, not just looked up: with a seen once and listed twice now, the
        // one kept print covers one copy and the other is reported. A plain set would hide the
        // second.
        const QStringList seen = portal::seenFingerprints(portal::inboxMessages(page(c.before)));
        EXPECT_EQ(senders(portal::unseenMessages(portal::inboxMessages(page(c.now)), seen)),
                  c.unseen)
            << c.what;
    }
}

TEST(InboxMessages, TheSeenAreKeptPerAccountPrivatelyAndWithoutTheirText)
{
    QTemporaryDir home;
    // Has to be set before the first SeenInbox is used, so that the files land in the temporary
    // folder and not among the user's own data.
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    const QList<InboxMessage> messages =
        portal::inboxMessages(page({{"From +15550100", "secret words", "Status: Unread"}}));
    const portal::SeenInbox ann(QStringLiteral("ann@mail.test"));
    const QStringList prints = portal::seenFingerprints(messages);
    // No value says that this account was never looked at, which differs from an empty list, where
    // a look found none of these messages among the seen.
    EXPECT_FALSE(ann.seenAmong(prints).has_value()) << "never looked: nothing kept";
    ASSERT_TRUE(ann.write(prints));
    EXPECT_EQ(portal::SeenInbox(QStringLiteral(" ANN@mail.test")).seenAmong(prints), prints);
    EXPECT_FALSE(portal::SeenInbox(QStringLiteral("bob@mail.test")).seenAmong(prints).has_value());

    QFile file(ann.path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_FALSE(bytes.contains("secret")) << bytes.toStdString();
    EXPECT_FALSE(ann.path().contains(QStringLiteral("ann")));
    // The mask keeps only the read bits of group and others; zero means that neither is set.
    EXPECT_EQ(QFileInfo(ann.path()).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    EXPECT_TRUE(ann.path().startsWith(home.path() + QStringLiteral("/Quorvalis/inbox-seen/")));
}

namespace {

// A page framed as the portal frames it, its messages' lines as given (no separators added).
QString framed(const QStringList& lines)
{
    // Keeps the same six and seven lines as page() but adds no blank lines between messages, since
    // some layouts tested here are told apart by just those lines.
    QStringList all = {"SMS Portal", "Inbox", "Account: a@b", "n message(s)", "Newest last", "=="};
    all << lines << QStringList{"==", "End", "Up to 50", "Help", "Privacy", "Terms", "2024"};
    return all.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// Each message as "sender|time read|text".
QStringList readings(const QList<InboxMessage>& messages)
{
    // A message without a time has an invalid QDateTime, whose toString is empty; that is why
    // untimed readings show two bars in a row, as in "+15550100||Hello there".
    QStringList out;
    for (const InboxMessage& message : messages)
        out << message.sender + u'|' + message.when.toString(Qt::ISODate) + u'|' + message.text;
    return out;
}

struct LayoutCase {
    const char* what;
    // Left empty, the reader has to find the layout from the lines themselves; filled in, it is
    // told the listing and, if given, the pattern.
    portal::MailboxLayout layout;
    // The page's lines for the first two messages, then for all three.
    QStringList two;
    // Must begin with the messages of two, in the same order, and add exactly one at the end: the
    // loop below takes the third expected reading as the only new one.
    QStringList three;
    QStringList expected; // the three, read
};

const QString kBlank = QStringLiteral(" ");

} // namespace

// Every layout a portal uses, through the same reader: the messages come out alike, and the
// seen rule tells the third once and only it.
TEST(InboxMessages, EveryLayoutReadsTheSameMessagesAndTellsEachOnce)
{
    using portal::MessageListing;
    const QStringList blocks = {"From +15550100", "Hello there", "Status: Unread", " ", "", "",
                                "From +15550101", "Dinner?",     "Status: Read",   " ", "", ""};
    // Has the first message's sender but other words, so a seen rule that looked at the sender
    // alone would miss it.
    const QStringList blocksThird = {"From +15550100", "And more", "Status: Unread", " ", "", ""};
    const QStringList untimed = {"+15550100||Hello there", "+15550101||Dinner?",
                                 "+15550100||And more"};
    const QStringList timed = {"+15550100|2024-05-01T09:00:00|Hello there",
                               "+15550101|2024-05-01T09:01:00|Dinner?",
                               "+15550100|2024-05-02T18:30:00|And more"};
    // The reader picks the parts by group name. From "01.05.2024 09:00 | From +15550100 | Hello
    // there" the time group takes the first two words and the sender group "From +15550100"; the
    // label is still dropped afterwards, as the expected readings show.
    const QString pattern =
        QStringLiteral(R"(^(?<time>\S+ \S+) \| (?<sender>[^|]+) \| (?<text>.*)$)");
    const LayoutCase cases[] = {
        {"blocks between blank lines, found", {}, blocks, blocks + blocksThird, untimed},
        {"blocks, said", {MessageListing::Blocks, {}}, blocks, blocks + blocksThird, untimed},
        {"one a line, found",
         {},
         {"From +15550100: Hello there", "From +15550101: Dinner?"},
         {"From +15550100: Hello there", "From +15550101: Dinner?", "From +15550100: And more"},
         untimed},
        {"one a line with a stray blank line, found",
         {},
         {"+15550100 - Hello there", "", "+15550101 - Dinner?"},
         {"+15550100 - Hello there", "", "+15550101 - Dinner?", "+15550100 - And more"},
         untimed},
        {"one a line with times, found",
         {},
         {"+15550100 01.05.2024 09:00 Hello there", "+15550101 01.05.2024 09:01 Dinner?"},
         {"+15550100 01.05.2024 09:00 Hello there", "+15550101 01.05.2024 09:01 Dinner?",
          "+15550100 02.05.2024 18:30 And more"},
         timed},
        {"one a line, a time first and a label, found",
         {},
         {"2024-05-01 09:00 From: +1 555 0100 | Hello there",
          "2024-05-01 09:01 From: +1 555 0101 | Dinner?"},
         {"2024-05-01 09:00 From: +1 555 0100 | Hello there",
          "2024-05-01 09:01 From: +1 555 0101 | Dinner?",
          "2024-05-02 18:30 From: +1 555 0100 | And more"},
         timed},
        {"a pattern naming sender, time and text",
         {MessageListing::Lines, pattern},
         {"01.05.2024 09:00 | From +15550100 | Hello there",
          "01.05.2024 09:01 | From +15550101 | Dinner?"},
         {"01.05.2024 09:00 | From +15550100 | Hello there",
          "01.05.2024 09:01 | From +15550101 | Dinner?",
          "02.05.2024 18:30 | From +15550100 | And more"},
         timed},
        {"blocks with a time line",
         {},
         {"From +15550100", "01.05.2024 09:00", "Hello there", " ", "", "", "From +15550101",
          "01.05.2024 09:01", "Dinner?", " ", "", ""},
         {"From +15550100", "01.05.2024 09:00", "Hello there", " ", "", "", "From +15550101",
          "01.05.2024 09:01", "Dinner?", " ", "", "", "From +15550100", "02.05.2024 18:30",
          "And more", " ", "", ""},
         timed},
    };
    for (const LayoutCase& c : cases) {
        const auto read = [&](const QStringList& lines) {
            // 6 and 7 are the header and footer lines that framed() puts around the messages, so
            // they must change together.
            return portal::mailboxMessages(framed(lines), 6, 7, c.layout);
        };
        EXPECT_EQ(readings(read(c.three)), c.expected) << c.what;
        // Fingerprints come from the page with two messages and are then held against the page
        // with three. mid(2) leaves the third reading, so the check fails both if an old message
        // is told again and if the new one is missed.
        const QStringList seen = portal::seenFingerprints(read(c.two));
        EXPECT_EQ(readings(portal::unseenMessages(read(c.three), seen)), c.expected.mid(2))
            << c.what;
    }
}

// A message of several lines on a one-a-line page: the lines that name nobody continue it,
// and a portal's mark such as a "BANK:" sender stays a sender.
TEST(InboxMessages, OnAOneALinePageALineNamingNobodyContinuesTheMessageBefore)
{
    // "second line" has neither a number nor a name with a colon in front, so it joins the message
    // above it after a line break. "BANK:" does open a new message, though it holds no number.
    const QList<InboxMessage> messages = portal::mailboxMessages(
        framed({"+15550100: first line", "second line", "BANK: your code", "+15550101: bye"}), 6, 7,
        {});
    EXPECT_EQ(readings(messages), (QStringList{"+15550100||first line\nsecond line",
                                               "BANK||your code", "+15550101||bye"}));
}

TEST(InboxMessages, DatesAndTimesInEachFormPortalsWrite)
{
    const struct {
        const char* text;
        // Only a preference for dates that can be read both ways: 05/01/2024 is 1 May with it and
        // 5 January without. 25/12/2024 stays 25 December even when it is set.
        bool monthFirst;
        const char* expected; // ISO, or "" for none
    } cases[] = {
        {"2024-05-01 09:00", false, "2024-05-01T09:00:00"},
        {"2024-05-01T09:00:07", false, "2024-05-01T09:00:07"},
        {"01.05.2024 9:00", false, "2024-05-01T09:00:00"},
        {"1.5.24 23:59:59", false, "2024-05-01T23:59:59"},
        {"05/01/2024 2:03 PM", true, "2024-05-01T14:03:00"},
        {"05/01/2024 12:03 am", true, "2024-05-01T00:03:00"},
        {"05/01/2024 14:03", false, "2024-01-05T14:03:00"},
        {"25/12/2024 08:15", true, "2024-12-25T08:15:00"}, // no 25th month: the day is first
        {"text 31.02.2024 10:00 more", false, ""},         // no such day: a time, unread
        {"on 12:00 only a time", false, ""},
        {"call 0151 2345 6789", false, ""},
    };
    for (const auto& c : cases) {
        const portal::FoundTime found =
            portal::findDateTime(QString::fromUtf8(c.text), c.monthFirst);
        // An invalid time prints as an empty string, which is how the rows that expect none are
        // checked.
        EXPECT_EQ(found.when.toString(Qt::ISODate), QString::fromUtf8(c.expected)) << c.text;
    }
}

TEST(InboxMessages, TheSenderIsTheNumberAMessageStartsWithItsLabelDropped)
{
    const struct {
        const char* text;
        // Blanks, slashes, hyphens and brackets are taken out of a number and a leading plus is
        // kept: "+49 151 2345-678" becomes "+491512345678". Without a number, a name before a
        // colon serves; failing both, this is empty and the text stays whole, as with "12
        // o'clock", whose two digits are too few.
        const char* party;
        const char* rest;
    } cases[] = {
        {"From +15550100", "+15550100", ""},
        {"From: +49 151 2345-678: hi", "+491512345678", "hi"},
        {"Von 0151/234567 Hallo", "0151234567", "Hallo"},
        {"(030) 123456 - ok", "030123456", "ok"},
        {"+15550100 5 apples", "+15550100", "5 apples"},
        {"+1 555 0100 12 eggs", "+1555010012", "eggs"}, // groups of two digits or more go on
        {"BANK: your code", "BANK", "your code"},
        {"From: Mum: call me", "Mum", "call me"},
        {"Hello there", "", "Hello there"},
        {"12 o'clock", "", "12 o'clock"},
    };
    for (const auto& c : cases) {
        const portal::MessageParts parts = portal::readMessageParts(QString::fromUtf8(c.text));
        EXPECT_EQ(parts.party, QString::fromUtf8(c.party)) << c.text;
        EXPECT_EQ(parts.text, QString::fromUtf8(c.rest)) << c.text;
    }
}

// What earlier versions kept, fingerprints of a message's first two lines, still counts as
// seen: an upgrade tells nothing again.
TEST(InboxMessages, FingerprintsKeptByEarlierVersionsStillCountAsSeen)
{
    // The older form joined the sender line, label included, and the text line with a line break
    // and left out the status. These exact bytes matter, since one changed character gives another
    // hash.
    const QString key = QStringLiteral("From +15550100\nHello there");
    const QStringList kept = {QString::fromLatin1(
        QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex())};
    const QList<InboxMessage> messages = portal::inboxMessages(
        page({{"From +15550100", "Hello there", "Status: Unread"}, {"From +15550101", "new"}}));
    // The old print accounts for the first message only; the second has none and is told as new.
    EXPECT_EQ(senders(portal::unseenMessages(messages, kept)), QStringList{"+15550101|new"});
}

// A sent folder that portal.ini lays out is counted message by message: the same number in
// another form counts, a longer number that ends alike or another text does not.
TEST(InboxMessages, ASentFolderLaidOutIsCountedMessageByMessage)
{
    portal::PortalContract contract;
    // In a sent folder the party is the group named recipient, not sender. It stops at the first
    // colon, and the rest of the line is the text.
    contract.sentFolderLayout = {portal::MessageListing::Lines,
                                 QStringLiteral(R"(^To (?<recipient>[^:]+): (?<text>.*)$)")};
    // The double blank in the first line is deliberate: it must still match "see you".
    const QList<InboxMessage> folder = portal::sentFolderMessages(
        framed({"To +49 151 2345678: see  you", "To 0151 2345678: see you",
                "To +49 151 2345678: see you later", "To 123: see you", "To 15123456789: see you"}),
        contract);
    const struct {
        const char* number;
        const char* text;
        // For 01512345678 and "see you" two lines count, the +49 form and the 0151 form. "see you
        // later" is a different text, since the whole text is compared, and 15123456789 has a
        // digit more. "0123" finds "123" because the leading zero is set aside, and an empty text
        // matches nothing.
        int count;
    } cases[] = {
        {"01512345678", "see you", 2},
        {"+491512345678", "see you", 2},
        {"01512345678", "see you later", 1},
        {"0123", "see you", 1},
        {"5678", "see you", 0}, // a tail of four digits names nobody
        {"01512345678", "", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            portal::sentFolderCount(folder, QString::fromUtf8(c.number), QString::fromUtf8(c.text)),
            c.count)
            << c.number << " " << c.text;
}
