// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/dispatcher.h"
#include "core/inbox_watch.h"
#include "portal/connection_fakes.h"
#include "support/event_wait.h"
#include "support/sim_connection_fixture.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

using namespace portal;
using namespace portal::testing;

namespace {

class InboxWatchE2eTest : public SimConnectionTest {
protected:
    InboxWatchE2eTest() = default;
    explicit InboxWatchE2eTest(PortalContract contract) : SimConnectionTest(std::move(contract)) {}

    void SetUp() override
    {
        SimConnectionTest::SetUp();
        ASSERT_TRUE(m_data.isValid());
        qputenv("XDG_DATA_HOME", m_data.path().toLocal8Bit());
    }

    // The one sender, whose looks the watch asks for.
    core::Dispatcher dispatcher{connection};

    static void arrive(const QString& text)
    {
        ASSERT_EQ(sim().control(QStringLiteral("/__sim/inbox?add=") +
                                QString::fromLatin1(QUrl::toPercentEncoding(text))),
                  QByteArray("ok\n"));
    }

    // One look to its end: the texts of the messages it found new.
    QStringList look(core::InboxWatch& watch)
    {
        QSignalSpy told(&watch, &core::InboxWatch::messagesArrived);
        EXPECT_TRUE(watch.lookNow());
        EXPECT_TRUE(
            test::waitUntil([&] { return !watch.looking() && connection.readyForSend(); }, 60000));
        QStringList texts;
        m_told.clear();
        for (const QList<QVariant>& call : told) {
            for (const InboxMessage& message : call.at(0).value<QList<InboxMessage>>()) {
                texts << message.text;
                m_told << message;
            }
        }
        return texts;
    }
    // The messages the last look told.
    const QList<InboxMessage>& told() const { return m_told; }

private:
    QTemporaryDir m_data;
    QList<InboxMessage> m_told;
};

TEST_F(InboxWatchE2eTest, NewMessagesAreToldOnceAcrossLooksAndRestartsAndNeverDuringASend)
{
    logIn(Credentials{kExpressEmail, kExpressPassword});
    ASSERT_TRUE(waitForLog(kConnected));
    {
        core::InboxWatch watch(dispatcher);
        // The first look for an account learns what is there: the welcome is no news.
        EXPECT_EQ(look(watch), QStringList());
        arrive(QStringLiteral("Are you coming & when?"));
        EXPECT_EQ(look(watch), QStringList{QStringLiteral("Are you coming & when?")});
        EXPECT_EQ(look(watch), QStringList()) << "told once";

        // Nothing is looked at while a message is on its way: the look waits for its end.
        connection.send(QStringLiteral("5551234"), QStringLiteral("yes"));
        EXPECT_TRUE(watch.lookNow());
        EXPECT_TRUE(watch.looking());
        ASSERT_TRUE(waitForLog(kSendOk));
        ASSERT_TRUE(test::waitUntil([&] { return !watch.looking(); }, 60000));
    }
    // The looks said nothing in the strip: its texts are the log-in's and the send's.
    EXPECT_EQ(log.count(kConnected), 1);
    EXPECT_EQ(requestsTo(QStringLiteral("/sms/inbox.asp")).size(), 4);

    // A later start has seen what the last one saw.
    core::InboxWatch again(dispatcher);
    EXPECT_EQ(look(again), QStringList());
    for (int i = 1; i <= 4; ++i)
        arrive(QStringLiteral("burst %1").arg(i));
    EXPECT_EQ(look(again), (QStringList{"burst 1", "burst 2", "burst 3", "burst 4"}));

    // The user's own view of the inbox sees what came since.
    arrive(QStringLiteral("seen in the window"));
    QSignalSpy viewed(&again, &core::InboxWatch::inboxViewed);
    ASSERT_TRUE(connection.openMailbox(MailboxKind::Inbox));
    ASSERT_TRUE(viewed.wait(60000));
    ASSERT_TRUE(waitForLog(kConnected, 2));
    EXPECT_EQ(look(again), QStringList());
    fprintf(stderr, "%s\n", sim().control(QStringLiteral("/__sim/log")).constData());
}

TEST_F(InboxWatchE2eTest, NoLookWhileTheUserViewsAMailboxOrBeforeALogIn)
{
    core::InboxWatch watch(dispatcher);
    EXPECT_FALSE(watch.lookNow()) << "no session yet";
    logIn(Credentials{kStandardEmail, kStandardPassword});
    ASSERT_TRUE(waitForLog(kConnected));
    bool viewing = true;
    watch.setUserViewing([&] { return viewing; });
    EXPECT_FALSE(watch.lookNow());
    viewing = false;
    EXPECT_EQ(look(watch), QStringList());
    // After a look the account sends from the express page, as after a view.
    connection.send(QStringLiteral("5551234"), QStringLiteral("after a look"));
    ASSERT_TRUE(waitForLog(kSendOk));
    EXPECT_EQ(requestsTo(QStringLiteral("/sms/xsms.asp"), QStringLiteral("POST")).size(), 1);
}

// What came while the program was away is told at the log-in, and a watch turned on looks
// at once: neither waits an interval.
TEST_F(InboxWatchE2eTest, AWatchLooksRightAfterTheLogInAndWhenTurnedOn)
{
    core::InboxWatch watch(dispatcher);
    watch.setMinutes(60);
    EXPECT_FALSE(watch.looking()) << "no session yet";
    const auto looks = [&] { return requestsTo(QStringLiteral("/sms/inbox.asp")).size(); };
    logIn(Credentials{kExpressEmail, kExpressPassword});
    ASSERT_TRUE(waitForLog(kConnected));
    ASSERT_TRUE(test::waitUntil([&] { return looks() == 1 && !watch.looking(); }, 60000));

    watch.setMinutes(0);
    watch.setMinutes(60);
    ASSERT_TRUE(test::waitUntil([&] { return looks() == 2 && !watch.looking(); }, 60000));
    EXPECT_EQ(log.count(kConnected), 1);
}

// One way a portal lists its inbox: the simulator's layout, and what portal.ini says of it
// (nothing: the reader finds the layout itself).
struct InboxLayoutCase {
    const char* name;
    const char* simulatorLayout;
    MailboxLayout said;
    bool showsTimes;
};

class InboxLayoutE2eTest : public InboxWatchE2eTest,
                           public ::testing::WithParamInterface<InboxLayoutCase> {
protected:
    InboxLayoutE2eTest() : InboxWatchE2eTest(contractFor(GetParam())) {}

    static PortalContract contractFor(const InboxLayoutCase& layout)
    {
        PortalContract contract = plainHttp();
        contract.inboxLayout = layout.said;
        return contract;
    }
};

// On every layout each message that came is told once, and alone: never an earlier one
// again, never two run together.
TEST_P(InboxLayoutE2eTest, EachMessageThatCameIsToldOnceAndAlone)
{
    ASSERT_EQ(sim().control(QStringLiteral("/__sim/layout?mailbox=") +
                            QLatin1String(GetParam().simulatorLayout)),
              QByteArray("ok\n"));
    logIn(Credentials{kExpressEmail, kExpressPassword});
    ASSERT_TRUE(waitForLog(kConnected));
    core::InboxWatch watch(dispatcher);
    EXPECT_EQ(look(watch), QStringList());
    arrive(QStringLiteral("Are you coming & when?"));
    EXPECT_EQ(look(watch), QStringList{QStringLiteral("Are you coming & when?")});
    // The sender alone, the page's label dropped; the time the page shows, read.
    ASSERT_EQ(told().size(), 1);
    EXPECT_EQ(told()[0].sender, QStringLiteral("+15550102"));
    EXPECT_EQ(told()[0].when,
              GetParam().showsTimes ? QDateTime(QDate(2024, 5, 1), QTime(9, 2)) : QDateTime());
    arrive(QStringLiteral("first of two"));
    arrive(QStringLiteral("second of two"));
    EXPECT_EQ(look(watch), (QStringList{"first of two", "second of two"}));
    EXPECT_EQ(look(watch), QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, InboxLayoutE2eTest,
    ::testing::Values(InboxLayoutCase{"BlocksFound", "blocks", {}, false},
                      InboxLayoutCase{"OneALineFound", "lines", {}, false},
                      InboxLayoutCase{"TimedFound", "timed", {}, true},
                      InboxLayoutCase{
                          "TimedByPattern",
                          "timed",
                          {MessageListing::Lines,
                           QStringLiteral(R"(^(?<sender>\S+)\s+(?<time>\S+ \S+)\s+(?<text>.*)$)")},
                          true}),
    [](const ::testing::TestParamInfo<InboxLayoutCase>& info) {
        return std::string(info.param.name);
    });

} // namespace
