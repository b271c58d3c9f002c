// SPDX-License-Identifier: GPL-3.0-or-later
// The waiting outbox with the real page against the simulator, on a clock the test moves:
// a message goes once at its time and is recorded once; one that met the portal away goes
// once the portal is back, posted once; one posted before a crash is settled against the
// portal's outbox at the next start, never posted again.

#include "support/sim_connection_fixture.h"
#include "support/test_clock.h"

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

} // namespace
