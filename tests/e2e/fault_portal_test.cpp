// SPDX-License-Identifier: GPL-3.0-or-later
// The connection against a misbehaving portal: slow, dropped, 500, garbage, huge pages,
// log-ins refused again and again, and the portal gone in the middle of a send. The
// real browser, the real state machine and the real rec.dat in a scratch directory.

#include "platform/ui/message_box.h"
#include "portal/connection.h"
#include "portal/webengine/webengine_browser.h"
#include "support/event_wait.h"
#include "support/full_disk.h"
#include "support/sim_connection_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

using namespace portal;
using namespace portal::testing;

namespace {

const QString kSending =
    QStringLiteral("Status: Sending....... | Instruction: Have a rest until it is ok.......");

// Two records another run left behind; every test checks they survive byte for byte.
QByteArray earlierRecords()
{
    QByteArray bytes;
    for (const char* status : {"ok", "failed"}) {
        QByteArray record(150, '\0');
        const QByteArray time = "12/15/2000 3:04:05 P";
        const QByteArray phone = "5550000";
        const QByteArray content = "kept from before";
        record[0] = char(time.size());
        record.replace(1, time.size(), time);
        record[21] = char(phone.size());
        record.replace(22, phone.size(), phone);
        record[42] = char(content.size());
        record.replace(43, content.size(), content);
        record[143] = char(qstrlen(status));
        record.replace(144, int(qstrlen(status)), status);
        bytes += record;
    }
    return bytes;
}

class FaultPortalTest : public SimConnectionTest {
protected:
    void SetUp() override
    {
        SimConnectionTest::SetUp();
        writeHistory(earlierRecords());
        QObject::connect(&browser, &Browser::documentComplete,
                         [this] { ticksAtCompletion << ticks; });
        // As in the main window: an I/O error goes to the default error report.
        QObject::connect(&connection, &Connection::sendEnded, [](const SendReport& report) {
            if (report.record == SendReport::Record::Failed)
                platform::showErrorReport(report.recordError);
        });
        platform::setMessageHook([this](platform::MessageKind kind, const QString& text) {
            if (kind == platform::MessageKind::Error)
                errorReports << text;
        });
        // The event loop must keep turning while the portal misbehaves.
        QObject::connect(&heartbeat, &QTimer::timeout, [this] { ++ticks; });
        heartbeat.start(20);
    }
    void TearDown() override
    {
        heartbeat.stop();
        platform::setMessageHook({});
        // Nothing that was in the history before may be altered or lost.
        const QByteArray after = historyBytes();
        EXPECT_EQ(after.left(300), earlierRecords());
        EXPECT_EQ(after.size() % 150, 0);
        sim().setFault(QStringLiteral("clear=1"));
        SimConnectionTest::TearDown();
    }

    static void writeHistory(const QByteArray& bytes)
    {
        QFile::remove(QStringLiteral("rec.dat"));
        QFile history(QStringLiteral("rec.dat"));
        ASSERT_TRUE(history.open(QIODevice::WriteOnly));
        ASSERT_EQ(history.write(bytes), bytes.size());
    }
    static QByteArray historyBytes()
    {
        // Only an ordinary file is read: a device standing in for one may read without end.
        if (!QFileInfo(QStringLiteral("rec.dat")).isFile())
            return {};
        QFile file(QStringLiteral("rec.dat"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The Status field of every record written by this test (after the two from before),
    // in file order.
    static QStringList newStatuses() { return recordedStatuses(2); }

    void connectAs(const QString& email, const QString& password)
    {
        logIn(Credentials{email, password});
        ASSERT_TRUE(waitForLog(kConnected, log.count(kConnected) + 1));
        ASSERT_TRUE(connection.readyForSend());
    }
    void send(const QString& number, const QString& message)
    {
        ticksAtSend = ticks;
        connection.send(number, message);
    }

    // A send whose reply is a failed load says nothing of the message: the outbox is asked,
    // and when it cannot be read either the record says "unsure", the window says to look
    // before sending again, and the input opens. Nothing is posted a second time.
    void expectUnsureSendThenRecovery(const QString& fault)
    {
        connectAs(kExpressEmail, kExpressPassword);
        ASSERT_TRUE(sim().setFault(fault));
        send(QStringLiteral("5551111"), QStringLiteral("into the void"));
        ASSERT_TRUE(waitForLog(QStringLiteral("history 5551111|into the void|unsure")));
        ASSERT_TRUE(waitForLog(QStringLiteral("unlock"), log.count(QStringLiteral("unlock")) + 1));
        EXPECT_TRUE(connection.readyForSend());
        EXPECT_TRUE(log.contains(kCheckTheOutbox));
        EXPECT_EQ(log.count(kSendOk), 0);
        EXPECT_EQ(newStatuses(), QStringList{QStringLiteral("unsure")});
        // Posted once, dropped connections included: the send's post goes on a connection
        // nothing used before, which no browser takes for a stale one to post again on.
        EXPECT_EQ(requestsTo(QStringLiteral("/sms/xsms.asp"), QStringLiteral("POST")).size(), 1);

        // Once the portal behaves again the next message goes without a new log-in.
        ASSERT_TRUE(sim().setFault(QStringLiteral("clear=1")));
        send(QStringLiteral("5552222"), QStringLiteral("after the fault"));
        ASSERT_TRUE(waitForLog(kSendOk));
        EXPECT_EQ(newStatuses(), (QStringList{QStringLiteral("unsure"), QStringLiteral("ok")}));
    }

    QTimer heartbeat;
    int ticks = 0;
    int ticksAtSend = 0;
    QList<int> ticksAtCompletion;
    QStringList errorReports;
};

// A reply page that goes back to the send page by itself, by a refresh or a script, is no
// second reply: one send, one record, one outcome, and the status stays "Send OK!". (Once
// the refreshed page was judged as a refusal: "ok" and "failed" for a message sent once.)
TEST_F(FaultPortalTest, AReplyPageThatNavigatesByItselfIsJudgedOnce)
{
    // The portal's own scripts run here, as with Scripts = on in portal.ini: otherwise the
    // reply page's script would never navigate at all.
    browser.setPageScripts(true);
    struct Row {
        const char* fault;
        bool express;
    };
    const Row rows[] = {{"replyRefresh=300", true},
                        {"replyScript=300", true},
                        {"replyRefresh=300", false},
                        {"replyScript=300", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.fault) + (row.express ? " express" : " standard"));
        ASSERT_TRUE(sim().reset());
        writeHistory(earlierRecords());
        const QString path =
            row.express ? QStringLiteral("/sms/xsms.asp") : QStringLiteral("/sms/ssms.asp");
        if (row.express)
            connectAs(kExpressEmail, kExpressPassword);
        else
            connectAs(kStandardEmail, kStandardPassword);
        ASSERT_TRUE(sim().setFault(QString::fromLatin1(row.fault)));
        const qsizetype okBefore = log.count(kSendOk);
        const qsizetype outcomesBefore = view.sends.size();
        send(QStringLiteral("5551234"), QStringLiteral("once only"));
        ASSERT_TRUE(waitForLog(kSendOk, okBefore + 1));
        // Long enough for the page to have gone where it wanted to go.
        test::spin(1500);
        EXPECT_EQ(log.last(), QStringLiteral("unlock"));
        EXPECT_EQ(log.count(kSendOk), okBefore + 1);
        EXPECT_EQ(view.sends.size(), outcomesBefore + 1);
        EXPECT_EQ(newStatuses(), QStringList{QStringLiteral("ok")});
        EXPECT_TRUE(connection.readyForSend());
        qsizetype posts = 0;
        for (const SimRequest& request : requestsTo(path, QStringLiteral("POST")))
            posts += request.field("smsMessage") == "once only" ? 1 : 0;
        EXPECT_EQ(posts, 1);
    }
}

// The portal takes the message and closes the connection it came on without a word, where a
// browser would post it again: the portal gets it once, and the outbox says it went.
TEST_F(FaultPortalTest, ASendWhoseKeptConnectionClosesReachesThePortalOnce)
{
    connectAs(kExpressEmail, kExpressPassword);
    ASSERT_TRUE(sim().setFault(QStringLiteral("dropAfterSendKept=5551111")));
    send(QStringLiteral("5551111"), QStringLiteral("exactly once"));
    ASSERT_TRUE(waitForLog(kSendOk));
    const QList<SimRequest> posts =
        requestsTo(QStringLiteral("/sms/xsms.asp"), QStringLiteral("POST"));
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts.first().note, QStringLiteral("sent-then-drop-kept"));
    ASSERT_EQ(view.sends.size(), 1);
    EXPECT_TRUE(view.sends.first().settled);
    EXPECT_EQ(view.sends.first().kind, SendReport::Kind::Sent);
    EXPECT_EQ(newStatuses(), QStringList{QStringLiteral("ok")});
}

TEST_F(FaultPortalTest, SlowReplyKeepsTheWindowSendingAndTheLoopTurningUntilItArrives)
{
    connectAs(kStandardEmail, kStandardPassword);
    ASSERT_TRUE(sim().setFault(QStringLiteral("delay=1500")));
    const qsizetype completionsBefore = ticksAtCompletion.size();
    send(QStringLiteral("5551234"), QStringLiteral("slowly"));
    EXPECT_EQ(log.last(), kSending);

    ASSERT_TRUE(waitForLog(kSendOk));
    // The timer fired while the reply was outstanding, not only after it came.
    ASSERT_GT(ticksAtCompletion.size(), completionsBefore);
    EXPECT_GT(ticksAtCompletion.at(completionsBefore) - ticksAtSend, 10);
    EXPECT_TRUE(connection.readyForSend());
    EXPECT_EQ(newStatuses(), QStringList{QStringLiteral("ok")});
}

TEST_F(FaultPortalTest, DroppedConnectionsMakeAnUnsureRecordAndTheNextSendGoes)
{
    expectUnsureSendThenRecovery(QStringLiteral("drop=-1"));
}

TEST_F(FaultPortalTest, ServerErrorAnswersMakeAnUnsureRecordAndTheNextSendGoes)
{
    expectUnsureSendThenRecovery(QStringLiteral("error500=-1"));
}

TEST_F(FaultPortalTest, GarbageAnswersMakeAnUnsureRecordAndTheNextSendGoes)
{
    expectUnsureSendThenRecovery(QStringLiteral("garbage=-1"));
}

TEST_F(FaultPortalTest, AReplyLostAfterThePortalTookTheMessageIsSettledOkByTheOutbox)
{
    connectAs(kExpressEmail, kExpressPassword);
    ASSERT_TRUE(sim().setFault(QStringLiteral("dropAfterSend=5557777")));
    send(QStringLiteral("5557777"), QStringLiteral("did it go"));
    ASSERT_TRUE(waitForLog(QStringLiteral("history 5557777|did it go|ok")));
    // The outbox was asked: the reply itself never came.
    EXPECT_EQ(requestsTo(QStringLiteral("/sms/outbox.asp")).size(), 1);
    ASSERT_TRUE(waitForLog(QStringLiteral("unlock"), log.count(QStringLiteral("unlock")) + 1));
    EXPECT_TRUE(log.contains(kSendOk));
    EXPECT_EQ(newStatuses(), QStringList{QStringLiteral("ok")});
    EXPECT_EQ(requestsTo(QStringLiteral("/sms/xsms.asp"), QStringLiteral("POST")).size(), 1);
}

// A daily reminder: the same message went to the same number before and is in the
// portal's outbox, and the history holds it "ok". A later one whose reply is lost is "ok"
// only when the outbox lists it once more than that; when the portal took nothing, or the
// program ended after a post that never arrived, it is unsure, never "ok", and the portal
// took it only the first time. (Once the earlier one in the outbox settled a lost message
// "ok" though the portal's count stayed the same.)
TEST_F(FaultPortalTest, AnIdenticalMessageSentBeforeNeverSettlesALostOneAsSent)
{
    const QString number = QStringLiteral("5556666");
    const QString message = QStringLiteral("Take the pills");
    struct Row {
        const char* what;
        const char* fault; // empty: the program ended after the post, and its next start
                           // settles it
        const char* record;
        int taken; // times the portal took the message, the earlier one included
    };
    const Row rows[] = {
        {"the connection closed before the portal took the post", "drop=1", "unsure", 1},
        {"posted before the program ended, never arrived", "", "unsure", 1},
        {"the portal took it, then the connection closed", "dropAfterSend=5556666", "ok", 2},
    };
    const auto taken = [] {
        int times = 0;
        for (const SimRequest& request : requestsTo(QStringLiteral("/sms/xsms.asp"), "POST"))
            times += request.note.startsWith(QStringLiteral("sent")) ? 1 : 0;
        return times;
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_TRUE(sim().reset());
        writeHistory(earlierRecords());
        connectAs(kExpressEmail, kExpressPassword);
        const qsizetype okBefore = log.count(kSendOk);
        send(number, message);
        ASSERT_TRUE(waitForLog(kSendOk, okBefore + 1));
        ASSERT_TRUE(test::waitUntil([&] { return connection.readyForSend(); }, 30000));
        ASSERT_EQ(newStatuses(), QStringList{QStringLiteral("ok")});
        ASSERT_EQ(taken(), 1);

        const int unlocks = log.count(QStringLiteral("unlock"));
        if (*row.fault) {
            ASSERT_TRUE(sim().setFault(QString::fromLatin1(row.fault)));
            send(number, message);
        } else {
            ASSERT_TRUE(connection.settlePosted(number, message));
        }
        ASSERT_TRUE(test::waitUntil([] { return newStatuses().size() == 2; }, 60000));
        EXPECT_EQ(newStatuses(),
                  (QStringList{QStringLiteral("ok"), QString::fromLatin1(row.record)}));
        ASSERT_TRUE(waitForLog(QStringLiteral("unlock"), unlocks + 1));
        EXPECT_TRUE(connection.readyForSend());
        ASSERT_FALSE(view.sends.isEmpty());
        EXPECT_TRUE(view.sends.last().settled);
        EXPECT_EQ(requestsTo(QStringLiteral("/sms/outbox.asp")).size(), 1);
        EXPECT_EQ(taken(), row.taken);
        if (row.taken == 1) {
            EXPECT_TRUE(log.contains(kCheckTheOutbox)) << log.join(u'\n').toStdString();
        }
        ASSERT_TRUE(sim().setFault(QStringLiteral("clear=1")));
        log.clear();
    }
}

// Whether a send's post can have reached the portal decides what its lost reply means. One
// that never left (the proxy, standing in for the portal, refuses the connection: the
// portal is gone) is not sent: a "failed" record at once, the reason on the strip, the
// outbox not asked, the input free. One whose connection ends after the post went is
// settled against the outbox, which says whether the portal took it. (A message that never
// left was once recorded "unsure" after a look at an outbox that could not hold it.)
TEST_F(FaultPortalTest, APostThatNeverLeftIsNotSentAndOneCutAfterThePostIsSettledByTheOutbox)
{
    struct Row {
        const char* what;
        const char* fault;
        const char* record;
        qsizetype outboxReads;
        QString status; // the beginning of the strip's texts after the outcome
    };
    const Row rows[] = {
        {"refused before the post", "gone=8000", "failed", 0,
         QStringLiteral("Status: Send failed! | Instruction: Portal unreachable; the message "
                        "was not sent (net::ERR_PROXY_CONNECTION_FAILED).")},
        {"reset after the post, the message taken", "dropAfterSend=5551111", "ok", 1, kSendOk},
        {"closed after the post, the message not taken", "drop=1", "failed", 1,
         QStringLiteral("Status: Send failed! | Instruction: No reply came, and the message is "
                        "not in the outbox.")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The simulator answers again (after its time away) with no session: log in anew.
        ASSERT_TRUE(test::waitUntil([] { return sim().reset(); }, 20000));
        // The history as another run left it: an earlier row's message, the same text to the
        // same number, would be a twin of this one.
        writeHistory(earlierRecords());
        connectAs(kExpressEmail, kExpressPassword);
        ASSERT_TRUE(sim().setFault(QString::fromLatin1(row.fault)));
        const int unlocks = log.count(QStringLiteral("unlock"));
        send(QStringLiteral("5551111"), QStringLiteral("nobody listens"));
        const QStringList statuses{QString::fromLatin1(row.record)};
        ASSERT_TRUE(test::waitUntil([&] { return newStatuses() == statuses; }, 60000))
            << newStatuses().join(u',').toStdString();
        ASSERT_TRUE(waitForLog(QStringLiteral("unlock"), unlocks + 1));
        EXPECT_TRUE(connection.readyForSend());
        EXPECT_EQ(log.count(kCheckTheOutbox), 0);
        EXPECT_TRUE(log.contains(row.status)) << log.join(u'\n').toStdString();
        if (row.outboxReads == 0) {
            ASSERT_FALSE(view.sends.isEmpty());
            EXPECT_EQ(view.sends.last().kind, SendReport::Kind::NotSent);
            EXPECT_FALSE(view.sends.last().settled);
            EXPECT_EQ(log.indexOf(QStringLiteral("Status: Checking the outbox... | Instruction: "
                                                 "No reply came; looking for the message in the "
                                                 "outbox....")),
                      -1);
        } else {
            // The simulator keeps its log: every look at the outbox is there.
            EXPECT_EQ(requestsTo(QStringLiteral("/sms/outbox.asp")).size(), row.outboxReads);
            EXPECT_EQ(requestsTo(QStringLiteral("/sms/xsms.asp"), QStringLiteral("POST")).size(),
                      1);
        }
        log.clear();
    }
}

TEST_F(FaultPortalTest, ServerErrorOnTheLogInEndsItAsUnreachableAtOnceAndConnectRecovers)
{
    ASSERT_TRUE(sim().setFault(QStringLiteral("error500=1")));
    logIn(Credentials{kStandardEmail, kStandardPassword});
    ASSERT_TRUE(waitForLog(kUnreachable));
    EXPECT_EQ(log.indexOf(QStringLiteral("unlock")), -1);
    // A failing server is no answer to the password: it is not posted again.
    const int ticksAtTheEnd = ticks;
    test::spin(1000);
    EXPECT_GT(ticks, ticksAtTheEnd);
    EXPECT_EQ(requestsTo(QStringLiteral("/session.asp")).size(), 1);
    EXPECT_EQ(log.count(kRetried), 0);
    EXPECT_TRUE(newStatuses().isEmpty());

    connectAs(kStandardEmail, kStandardPassword);
}

// A page of some 10 MB takes its time under the sanitizers on a busy machine: these tests
// prove what a huge page does, not how fast it comes, so the connection's deadline for a
// reply is set long enough for it, and the test waits as long.
constexpr std::chrono::minutes kHugePageDeadline{5};
constexpr int kHugePageWaitMs = 6 * 60 * 1000;

TEST_F(FaultPortalTest, HugeMailboxPageIsCleanedAndTheConnectionGoesOn)
{
    connectAs(kExpressEmail, kExpressPassword);
    connection.setRequestTimeout(kHugePageDeadline);
    ASSERT_TRUE(sim().setFault(QStringLiteral("huge=/sms/inbox.asp")));
    connection.openMailbox(MailboxKind::Inbox);
    ASSERT_TRUE(waitForLog(kConnected, 2, kHugePageWaitMs));
    EXPECT_TRUE(connection.readyForSend());
    // About 10 MB of text less the six leading and seven trailing lines.
    EXPECT_GT(view.memoLines.size(), 100000);
    EXPECT_TRUE(view.memoLines.first().startsWith(QStringLiteral("Lorem ipsum")));

    send(QStringLiteral("5553333"), QStringLiteral("after the huge page"));
    ASSERT_TRUE(waitForLog(kSendOk));
    EXPECT_EQ(newStatuses(), QStringList{QStringLiteral("ok")});
}

TEST_F(FaultPortalTest, HugeReplyToASendIsJudgedAndRecordedOnce)
{
    connectAs(kExpressEmail, kExpressPassword);
    connection.setRequestTimeout(kHugePageDeadline);
    ASSERT_TRUE(sim().setFault(QStringLiteral("huge=/sms/xsms.asp")));
    send(QStringLiteral("5554444"), QStringLiteral("a big answer"));
    ASSERT_TRUE(
        waitForLog(QStringLiteral("history 5554444|a big answer|failed"), 1, kHugePageWaitMs));
    test::spin(500);
    EXPECT_EQ(newStatuses(), QStringList{QStringLiteral("failed")});
    EXPECT_TRUE(connection.readyForSend());
}

TEST_F(FaultPortalTest, FullDiskAtTheRecordIsReportedAndEndsTheOutcomeThere)
{
    connectAs(kStandardEmail, kStandardPassword);
    const QByteArray before = historyBytes();
    const FullDisk disk;
    if (!disk.active())
        GTEST_SKIP() << "cannot mount a small file system";
    ASSERT_TRUE(QFile::remove(QStringLiteral("rec.dat")));
    ASSERT_TRUE(QFile::link(disk.emptyFile(), QStringLiteral("rec.dat")));
    const qsizetype postsBefore = requestsTo(QStringLiteral("/sms/ssms.asp")).size();

    send(QStringLiteral("5551234"), QStringLiteral("no room"));
    ASSERT_TRUE(test::waitUntil([&] { return !errorReports.isEmpty(); }, 60000));
    EXPECT_EQ(errorReports, QStringList{QStringLiteral("Disk full.")});
    // The step ended at the record: no priming request, the window stays sending.
    test::spin(1000);
    EXPECT_EQ(requestsTo(QStringLiteral("/sms/ssms.asp")).size(), postsBefore + 1);
    EXPECT_EQ(connection.step(), Step::Halted);
    EXPECT_EQ(log.count(kSendOk), 0);
    EXPECT_GT(ticks, ticksAtSend);

    // Room again: Connect leads out and the next send is recorded after the old records.
    writeHistory(before);
    connectAs(kStandardEmail, kStandardPassword);
    send(QStringLiteral("5551234"), QStringLiteral("room again"));
    ASSERT_TRUE(waitForLog(kSendOk));
    EXPECT_EQ(newStatuses(), QStringList{QStringLiteral("ok")});
    EXPECT_EQ(errorReports.size(), 1);
}

} // namespace
