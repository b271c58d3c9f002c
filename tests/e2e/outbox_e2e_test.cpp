// SPDX-License-Identifier: GPL-3.0-or-later
// The waiting outbox with the real page against the simulator, on a clock the test moves:
// a message goes once at its time and is recorded once; one that met the portal away goes
// once the portal is back, posted once; one posted before a crash is settled against the
// portal's outbox at the next start, never posted again.

#include "support/sim_connection_fixture.h"
#include "support/test_clock.h"

#include "app/connection_texts.h"
#include "core/dispatcher.h"
#include "core/waiting_sender.h"
#include "records/waiting_list_file.h"
#include "support/event_wait.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using namespace portal;
using namespace portal::testing;
using records::WaitingMessage;

const QString kNumber = QStringLiteral("5551234");

class OutboxE2eTest : public SimConnectionTest {
protected:
    void SetUp() override
    {
        SimConnectionTest::SetUp();
        ASSERT_TRUE(m_outboxDir.isValid());
    }
    QString outboxPath() const { return m_outboxDir.path() + QStringLiteral("/outbox.jsonl"); }
    // The posts of this message the portal received.
    static qsizetype postsOf(const QString& message)
    {
        qsizetype posts = 0;
        for (const SimRequest& request : sim().requests())
            posts += request.method == QLatin1String("POST") &&
                             request.field("smsMessage") == message.toLatin1()
                         ? 1
                         : 0;
        return posts;
    }

    // The send posts of this message the portal took.
    static qsizetype takenOf(const QString& message)
    {
        qsizetype taken = 0;
        for (const SimRequest& request : sim().requests())
            taken += request.note == QLatin1String("sent") &&
                             request.field("smsMessage") == message.toLatin1()
                         ? 1
                         : 0;
        return taken;
    }
    // The records of this message, in the order they were written.
    QStringList recordsOf(const QString& message) const
    {
        const QString prefix = QStringLiteral("history ") + kNumber + u'|' + message + u'|';
        QStringList statuses;
        for (const QString& line : log) {
            if (line.startsWith(prefix))
                statuses << line.mid(prefix.size());
        }
        return statuses;
    }

    TestClock clock{QDateTime::currentDateTimeUtc()};

private:
    QTemporaryDir m_outboxDir;
};

TEST_F(OutboxE2eTest, GoesOnceAtItsTimeRecordedOnce)
{
    records::WaitingListFile file(outboxPath());
    core::Dispatcher dispatcher(connection);
    core::WaitingSender sender(file, clock, dispatcher, {});
    logIn(Credentials{kExpressEmail, kExpressPassword});
    ASSERT_TRUE(waitForLog(kConnected));
    sender.start();
    const QDateTime due = clock.now().addSecs(3600);
    ASSERT_FALSE(sender.queue(kNumber, QStringLiteral("at eight"), due));
    clock.advanceTo(due.addSecs(-1));
    EXPECT_EQ(postsOf(QStringLiteral("at eight")), 0);
    clock.advanceTo(due);
    ASSERT_TRUE(waitForLog(QStringLiteral("history 5551234|at eight|ok")));
    ASSERT_TRUE(test::waitUntil([&] { return connection.readyForSend(); }, 30000));
    clock.advanceBy(86400);
    test::spin(300);
    EXPECT_EQ(postsOf(QStringLiteral("at eight")), 1);
    EXPECT_EQ(log.count(QStringLiteral("history 5551234|at eight|ok")), 1);
    EXPECT_EQ(sender.count(), 0);
}

TEST_F(OutboxE2eTest, PortalAwayThenBackGoesOncePostedOnce)
{
    records::WaitingListFile file(outboxPath());
    core::Dispatcher dispatcher(connection);
    core::WaitingSender sender(file, clock, dispatcher, {});
    // Away for a while: the log-in at the message's time meets nobody.
    ASSERT_TRUE(sim().setFault(QStringLiteral("gone=4000")));
    connection.provideCredentials(Credentials{kExpressEmail, kExpressPassword});
    sender.start();
    ASSERT_FALSE(sender.queue(kNumber, QStringLiteral("when back"), clock.now()));
    ASSERT_TRUE(test::waitUntil(
        [&] {
            return !file.items().empty() &&
                   file.items().begin()->second.state == WaitingMessage::State::Waiting &&
                   !connection.busy();
        },
        30000));
    EXPECT_EQ(file.items().begin()->second.tries, 1);
    // Back: the next try (a minute on the test's clock) logs in and sends.
    test::spin(4500);
    clock.advanceBy(60);
    ASSERT_TRUE(waitForLog(QStringLiteral("history 5551234|when back|ok")));
    EXPECT_EQ(postsOf(QStringLiteral("when back")), 1);
    EXPECT_EQ(sender.count(), 0);
}

TEST_F(OutboxE2eTest, PostedBeforeACrashIsSettledNotPostedAgain)
{
    // It went, and then the program was killed before the reply was read: the portal's
    // outbox holds it, the history (kept, in rec.dat) nothing of it. (A send of this run
    // recorded "ok" would be an earlier twin, which settles nothing.)
    {
        QFile history(QStringLiteral("rec.dat"));
        ASSERT_TRUE(history.open(QIODevice::WriteOnly));
    }
    ASSERT_EQ(sim().control(QStringLiteral("/__sim/sent?account=%1&to=%2&text=%3")
                                .arg(QString::fromLatin1(QUrl::toPercentEncoding(kExpressEmail)),
                                     kNumber, QStringLiteral("before%20the%20crash"))),
              QByteArray("ok\n"));
    logIn(Credentials{kExpressEmail, kExpressPassword});
    ASSERT_TRUE(waitForLog(kConnected));
    {
        records::WaitingListFile writer(outboxPath());
        WaitingMessage item;
        item.number = kNumber;
        item.message = QStringLiteral("before the crash");
        item.due = clock.now().addSecs(-60);
        item.state = WaitingMessage::State::Posted;
        item.since = item.due;
        ASSERT_FALSE(writer.put(item));
    }
    records::WaitingListFile file(outboxPath());
    core::Dispatcher dispatcher(connection);
    core::WaitingSender sender(file, clock, dispatcher, {});
    sender.start();
    ASSERT_TRUE(test::waitUntil([&] { return sender.count() == 0; }, 60000));
    EXPECT_EQ(postsOf(QStringLiteral("before the crash")), 0);
    EXPECT_EQ(log.count(QStringLiteral("history 5551234|before the crash|ok")), 1);
    EXPECT_EQ(recordedStatuses(), QStringList{QStringLiteral("ok")});
}

// The window's road without the window: the user's Send while the portal is away never
// leaves the machine; the message waits in the waiting list (and the strip says so instead
// of "Send failed"), and once the portal may be back (as Qt's network information tells the
// window) it goes once and is recorded once, "ok": the attempt that never left is no
// record, as the waiting list keeps the message.
TEST_F(OutboxE2eTest, TheUsersSendWhileThePortalIsAwayWaitsThenGoesOnceWhenItIsBack)
{
    records::WaitingListFile file(outboxPath());
    core::Dispatcher dispatcher(connection);
    core::WaitingSender sender(file, clock, dispatcher, {});
    connection.setUnsentKept(true); // as the session sets it
    // The strip's words, which tell the user's own message.
    QString own;
    app::StatusFollower strip(connection);
    strip.followDispatcher(
        dispatcher, [&](const core::Departure& departure) { return departure.itemId == own; },
        [] { return false; });
    QList<app::StatusTexts> said;
    QObject::connect(&strip, &app::StatusFollower::changed,
                     [&](const app::StatusTexts& texts) { said << texts; });
    logIn(Credentials{kExpressEmail, kExpressPassword});
    ASSERT_TRUE(waitForLog(kConnected));
    sender.start();

    // Away (for longer than the post takes to fail), and the user presses Send.
    ASSERT_TRUE(sim().setFault(QStringLiteral("gone=15000")));
    ASSERT_TRUE(test::waitUntil(
        [] { return sim().control(QStringLiteral("/__sim/log")).isEmpty(); }, 30000));
    const QString message = QStringLiteral("typed while away");
    const core::HandedOver handed = sender.handOver(
        kNumber, message, {}, WaitingMessage::Origin::Strip, [&](const QString& id) { own = id; });
    ASSERT_TRUE(handed.kept());
    ASSERT_EQ(handed.id, own);
    ASSERT_TRUE(test::waitUntil(
        [&] {
            const WaitingMessage* item = file.find(own);
            return item && item->state == WaitingMessage::State::Waiting &&
                   connection.readyForSend();
        },
        60000));
    EXPECT_TRUE(said.contains(app::ConnectionTexts::waitsForPortal()));
    EXPECT_EQ(recordsOf(message), QStringList{});

    // Back: nothing went meanwhile; told the portal may be back, the message goes once.
    ASSERT_TRUE(test::waitUntil([] { return sim().setFault(QStringLiteral("clear=1")); }, 60000));
    EXPECT_EQ(postsOf(message), 0);
    sender.portalMayBeBack();
    ASSERT_TRUE(waitForLog(QStringLiteral("history 5551234|typed while away|ok")));
    ASSERT_TRUE(
        test::waitUntil([&] { return connection.readyForSend() && !file.find(own); }, 30000));
    EXPECT_EQ(postsOf(message), 1);
    EXPECT_EQ(takenOf(message), 1);
    EXPECT_EQ(recordsOf(message), QStringList{QStringLiteral("ok")});
    EXPECT_EQ(said.last(), app::ConnectionTexts::sendEnded(view.sends.last()));
    EXPECT_EQ(sender.count(), 0);
}

} // namespace
