// SPDX-License-Identifier: GPL-3.0-or-later
// One look at the inbox, whoever looks: what is kept, what is told, what is seen.

#include "core/inbox_take_in.h"
#include "records/kept_messages_file.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using portal::InboxMessage;

InboxMessage came(const char* sender, const char* text, const QDateTime& when = {})
{
    return InboxMessage{QString::fromUtf8(sender),
                        when.isValid() ? QStringLiteral("shown") : QString(),
                        when,
                        QString::fromUtf8(text),
                        {}};
}

QStringList textsOf(const QList<records::KeptMessage>& kept)
{
    QStringList texts;
    for (const records::KeptMessage& message : kept)
        texts << message.sender + u'|' + message.text;
    return texts;
}

class InboxTakeInTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_data.isValid());
        qputenv("XDG_DATA_HOME", m_data.path().toLocal8Bit());
    }
    static QList<records::KeptMessage> kept()
    {
        QList<records::KeptMessage> messages;
        EXPECT_FALSE(records::KeptMessagesFile().read(messages));
        return messages;
    }

    const QString account = QStringLiteral("ann@mail.test");
    const QDateTime now{QDate(2024, 6, 1), QTime(12, 0)};

private:
    QTemporaryDir m_data;
};

TEST_F(InboxTakeInTest, EachMessageIsKeptOnceAndStaysWhenThePortalDropsIt)
{
    const QDateTime portalTime(QDate(2024, 5, 1), QTime(9, 0));
    const InboxMessage a = came("+111", "there at the first look", portalTime);
    const InboxMessage b = came("+222", "came later");

    // The first look tells nothing and keeps all that is there.
    const core::InboxTakenIn first = core::takeInInbox(account, {a}, now, true);
    EXPECT_FALSE(first.unseen.has_value());
    EXPECT_TRUE(first.seenKept);
    EXPECT_TRUE(first.keepProblem.isEmpty());
    const core::InboxTakenIn second = core::takeInInbox(account, {a, b}, now.addSecs(60), true);
    ASSERT_TRUE(second.unseen.has_value());
    EXPECT_EQ(*second.unseen, QList<InboxMessage>{b});
    // The portal dropped the first one: it stays kept, and nothing is kept twice.
    (void)core::takeInInbox(account, {b}, now.addSecs(120), true);
    const QList<records::KeptMessage> all = kept();
    EXPECT_EQ(textsOf(all), (QStringList{"+111|there at the first look", "+222|came later"}));
    // The portal's time where it shows one, else the time first seen.
    EXPECT_EQ(all[0].time, portalTime);
    EXPECT_EQ(all[0].shownTime, QStringLiteral("shown"));
    EXPECT_EQ(all[1].time, now.addSecs(60));
    EXPECT_EQ(all[1].seen, now.addSecs(60));
}

TEST_F(InboxTakeInTest, WithKeepingOffNothingIsKeptYetMessagesAreToldOnce)
{
    (void)core::takeInInbox(account, {came("+111", "old")}, now, false);
    const core::InboxTakenIn next =
        core::takeInInbox(account, {came("+111", "old"), came("+222", "new")}, now, false);
    ASSERT_TRUE(next.unseen.has_value());
    EXPECT_EQ(next.unseen->size(), 1);
    EXPECT_TRUE(kept().isEmpty());
}

} // namespace
