// SPDX-License-Identifier: GPL-3.0-or-later
#include "portal/inbox_messages.h"
#include "portal/seen_inbox.h"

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
    QStringList lines = {"SMS Portal",   "Inbox",       "Account: a@b",
                         "n message(s)", "Newest last", "=="};
    for (const QStringList& message : messages)
        lines << message << QStringLiteral(" ") << QString() << QString();
    lines << QStringList{"==", "End", "Up to 50", "Help", "Privacy", "Terms", "2024"};
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QStringList senders(const QList<InboxMessage>& messages)
{
    QStringList out;
    for (const InboxMessage& message : messages)
        out << message.sender() + u'|' + message.text();
    return out;
}

} // namespace

TEST(InboxMessages, APageIsCutIntoItsMessagesOldestFirst)
{
    const QList<InboxMessage> messages =
        portal::inboxMessages(page({{"From +15550100", "Hello there", "Status: Unread"},
                                    {"From +15550101", "  Dinner & more?  ", "Status: Read"}}));
    EXPECT_EQ(senders(messages),
              (QStringList{"From +15550100|Hello there", "From +15550101|Dinner & more?"}));
    EXPECT_TRUE(portal::inboxMessages(page({})).isEmpty());
    EXPECT_TRUE(portal::inboxMessages(QString()).isEmpty());
}

TEST(InboxMessages, OnlyMessagesNotSeenBeforeAreNew)
{
    const QStringList a = {"From +1", "same words", "Status: Unread"};
    const QStringList b = {"From +2", "other words", "Status: Unread"};
    const QStringList aRead = {"From +1", "same words", "Status: Read"};
    const struct {
        const char* what;
        QList<QStringList> before;
        QList<QStringList> now;
        QStringList unseen;
    } cases[] = {
        {"nothing changed", {a, b}, {a, b}, {}},
        {"one came", {a}, {a, b}, {"From +2|other words"}},
        {"a mark of having been read changes nothing", {a}, {aRead}, {}},
        {"the same words twice: the second is new", {a}, {a, a}, {"From +1|same words"}},
        {"one went, none came", {a, b}, {b}, {}},
        {"all new", {}, {a, b}, {"From +1|same words", "From +2|other words"}},
    };
    for (const auto& c : cases) {
        const QStringList seen = portal::seenFingerprints(portal::inboxMessages(page(c.before)));
        EXPECT_EQ(senders(portal::unseenMessages(portal::inboxMessages(page(c.now)), seen)),
                  c.unseen)
            << c.what;
    }
}

TEST(InboxMessages, TheSeenAreKeptPerAccountPrivatelyAndWithoutTheirText)
{
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    const QList<InboxMessage> messages =
        portal::inboxMessages(page({{"From +15550100", "secret words", "Status: Unread"}}));
    const portal::SeenInbox ann(QStringLiteral("ann@mail.test"));
    const QStringList prints = portal::seenFingerprints(messages);
    EXPECT_FALSE(ann.seenAmong(prints).has_value()) << "never looked: nothing kept";
    ASSERT_TRUE(ann.write(prints));
    EXPECT_EQ(portal::SeenInbox(QStringLiteral(" ANN@mail.test")).seenAmong(prints), prints);
    EXPECT_FALSE(portal::SeenInbox(QStringLiteral("bob@mail.test")).seenAmong(prints).has_value());

    QFile file(ann.path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_FALSE(bytes.contains("secret")) << bytes.toStdString();
    EXPECT_FALSE(ann.path().contains(QStringLiteral("ann")));
    EXPECT_EQ(QFileInfo(ann.path()).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    EXPECT_TRUE(ann.path().startsWith(home.path() + QStringLiteral("/Quorvalis/inbox-seen/")));
}
