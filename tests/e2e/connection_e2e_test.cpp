// SPDX-License-Identifier: GPL-3.0-or-later
#include "portal/connection.h"
#include "portal/connection_fakes.h"
#include "portal/webengine/webengine_browser.h"
#include "support/event_wait.h"
#include "support/sim_connection_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

using namespace portal;
using namespace portal::testing;

namespace {

// Drives one connection against a simulated portal through log-in, sending and mailbox viewing,
// and through refused log-ins, text that cannot be sent and expired sessions. Set-up gives a test
// an empty history file; the test then logs in, acts and waits for log lines before it checks
// anything. Results are compared from several sides: the log, the view, the recorded statuses and
// the requests the simulator saw. The log keeps growing within a test, so later waits for the same
// line pass a higher count.
class ConnectionE2eTest : public SimConnectionTest {
protected:
    void SetUp() override
    {
        SimConnectionTest::SetUp();
        // Opening for writing creates the file or cuts an existing one to zero length, and the
        // destructor closes it. If this fails, GoogleTest skips the test body. The path is
        // relative, so it depends on the current directory after the base set-up has run.
        QFile history(QStringLiteral("rec.dat"));
        ASSERT_TRUE(history.open(QIODevice::WriteOnly));
    }

    // The result of the send is dropped here; a test that needs it calls the connection directly.
    void send(const QString& number, const QString& message) { connection.send(number, message); }
};

TEST_F(ConnectionE2eTest, StandardFamilySendsRecordsAndContinuesOnTheExpressPage)
{
    logIn(Credentials{kStandardEmail, kStandardPassword});
    ASSERT_TRUE(waitForLog(kConnected));
    EXPECT_TRUE(connection.readyForSend());
    // Suffix 3 is what makes www3.portal.test the expected host in the request checks below.
    EXPECT_EQ(connection.serverSuffix(), QStringLiteral("3"));

    send(QStringLiteral("5551234"), QStringLiteral("Dinner at 8 & dessert?"));
    ASSERT_TRUE(waitForLog(kSendOk));
    send(QStringLiteral("5559876"), QStringLiteral("second"));
    // One success line is already in the log, so waiting without the count would return before
    // this message was done.
    ASSERT_TRUE(waitForLog(kSendOk, 2));
    EXPECT_TRUE(connection.readyForSend());
    send(QStringLiteral("0000"), QStringLiteral("to nobody"));
    ASSERT_TRUE(waitForLog(QStringLiteral("history 0000|to nobody|failed")));
    EXPECT_TRUE(connection.readyForSend());
    EXPECT_EQ(recordedStatuses(), (QStringList{"ok", "ok", "failed"}));

    const QList<SimRequest> sends = requestsTo(QStringLiteral("/sms/ssms.asp"));
    // With an empty list the loop would check no host at all, so the test stops here instead.
    ASSERT_FALSE(sends.isEmpty());
    bool sawMessage = false;
    for (const SimRequest& request : sends) {
        EXPECT_EQ(request.host, QStringLiteral("www3.portal.test"));
        // The list also holds the other sends, so one match among them is enough.
        sawMessage = sawMessage || request.field("smsMessage") == "Dinner at 8 & dessert?";
    }
    EXPECT_TRUE(sawMessage);

    // Connect leads out of the sending state; then the inbox, after which the
    // account goes on with the express page.
    connection.logIn();
    ASSERT_TRUE(waitForLog(kConnected, 2));
    connection.openMailbox(MailboxKind::Inbox);
    ASSERT_TRUE(waitForLog(kConnected, 3));
    EXPECT_TRUE(connection.readyForSend());
    EXPECT_TRUE(view.memoLines.join(QLatin1Char('\n'))
                    .contains(QStringLiteral("Welcome to the portal. Your account is ready.")));
    EXPECT_FALSE(view.memoLines.isEmpty());

    send(QStringLiteral("5554321"), QStringLiteral("from the express page"));
    // This is the fourth message but the third success, because the refused one added no success
    // line.
    ASSERT_TRUE(waitForLog(kSendOk, 3));
    EXPECT_TRUE(connection.readyForSend());
    // The account's earlier messages went to ssms.asp; after the inbox the same account posts to
    // xsms.asp, still on its own server.
    const QList<SimRequest> express = requestsTo(QStringLiteral("/sms/xsms.asp"));
    ASSERT_FALSE(express.isEmpty());
    EXPECT_EQ(express.last().method, QStringLiteral("POST"));
    EXPECT_EQ(express.last().host, QStringLiteral("www3.portal.test"));
    EXPECT_EQ(recordedStatuses(), (QStringList{"ok", "ok", "failed", "ok"}));
}

TEST_F(ConnectionE2eTest, LogInAndSendPostsSayTheyAreForms)
{
    // The simulator refuses a form post without the form's Content-Type, as a real form
    // handler does: that these succeed already shows the header went out.
    logIn(Credentials{kStandardEmail, kStandardPassword});
    ASSERT_TRUE(waitForLog(kConnected));
    send(QStringLiteral("5551234"), QStringLiteral("with the header"));
    ASSERT_TRUE(waitForLog(kSendOk));

    QStringList posted;
    for (const SimRequest& request : sim().requests()) {
        if (request.method != QStringLiteral("POST"))
            continue;
        posted << request.path;
        EXPECT_EQ(request.contentType, QStringLiteral("application/x-www-form-urlencoded"))
            << request.path.toStdString();
        EXPECT_NE(request.note, QStringLiteral("not-a-form"));
    }
    // The loop would also pass if nothing had been posted. These checks make sure that it saw the
    // log-in post and that a send was accepted.
    EXPECT_TRUE(posted.contains(QStringLiteral("/session.asp")));
    const QList<SimRequest> sends = requestsTo(QStringLiteral("/sms/ssms.asp"));
    EXPECT_TRUE(std::any_of(sends.cbegin(), sends.cend(),
                            [](const SimRequest& r) { return r.note == QStringLiteral("sent"); }));
}

TEST_F(ConnectionE2eTest, TextThePortalCannotCarryIsNeitherPostedNorRecorded)
{
    logIn(Credentials{kStandardEmail, kStandardPassword});
    ASSERT_TRUE(waitForLog(kConnected));
    // Log-in may already have requested this path, so later checks compare with this count and not
    // with zero.
    const qsizetype postsBefore = requestsTo(QStringLiteral("/sms/ssms.asp")).size();

    // Once these went out as '?' and the window said "Send OK!".
    EXPECT_FALSE(connection.send(QStringLiteral("5551234"),
                                 QStringLiteral("snow \u2603, \u03A9 and \u2603")));
    EXPECT_FALSE(
        connection.send(QStringLiteral("555\u0661"), QStringLiteral("digits from another script")));
    // There is no log line to wait for when nothing should happen, so half a second is left for a
    // stray request to show up.
    test::spin(500);
    EXPECT_EQ(requestsTo(QStringLiteral("/sms/ssms.asp")).size(), postsBefore);
    EXPECT_TRUE(view.sends.isEmpty());
    EXPECT_TRUE(connection.readyForSend());
    EXPECT_TRUE(recordedStatuses().isEmpty());
    EXPECT_TRUE(connection.readyForSend());

    // An accent typed as letter + combining mark is one character the portal carries.
    send(QStringLiteral("5551234"), QStringLiteral("cafe\u0301"));
    ASSERT_TRUE(waitForLog(kSendOk));
    const QList<SimRequest> sends = requestsTo(QStringLiteral("/sms/ssms.asp"));
    ASSERT_GT(sends.size(), postsBefore);
    // The old count doubles as the index of the first request made since; the assertion above
    // keeps that index in range.
    EXPECT_EQ(sends[postsBefore].field("smsMessage"), QByteArray("caf\xe9"));
    QFile file(QStringLiteral("rec.dat"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The stored text begins at offset 42 with its length, 4, followed by the four bytes. The
    // literal is split because c, a and f are hex digits and would otherwise be read as part of
    // the \x04 escape.
    EXPECT_EQ(file.readAll().mid(42, 5), QByteArray("\x04"
                                                    "caf\xe9"));
}

TEST_F(ConnectionE2eTest, ExpressFamilySendsAndShowsTheOutbox)
{
    logIn(Credentials{kExpressEmail, kExpressPassword});
    ASSERT_TRUE(waitForLog(kConnected));
    EXPECT_TRUE(connection.readyForSend());
    EXPECT_EQ(connection.serverSuffix(), QStringLiteral("5"));

    send(QStringLiteral("5551111"), QStringLiteral("first"));
    ASSERT_TRUE(waitForLog(kSendOk));
    send(QStringLiteral("5552222"), QStringLiteral("second"));
    ASSERT_TRUE(waitForLog(kSendOk, 2));
    send(QStringLiteral("0000"), QStringLiteral("refused"));
    ASSERT_TRUE(waitForLog(QStringLiteral("history 0000|refused|failed")));
    EXPECT_EQ(recordedStatuses(), (QStringList{"ok", "ok", "failed"}));

    // The connection is still in the sending state, so it logs in again before the outbox is
    // opened, as the standard family does for its inbox.
    connection.logIn();
    ASSERT_TRUE(waitForLog(kConnected, 2));
    connection.openMailbox(MailboxKind::SentFolder);
    ASSERT_TRUE(waitForLog(kConnected, 3));
    EXPECT_TRUE(connection.readyForSend());
    const QString memo = view.memoLines.join(QLatin1Char('\n'));
    EXPECT_TRUE(memo.contains(QStringLiteral("second"))) << memo.toStdString();

    send(QStringLiteral("5553333"), QStringLiteral("after the outbox"));
    ASSERT_TRUE(waitForLog(kSendOk, 3));
    EXPECT_EQ(recordedStatuses(), (QStringList{"ok", "ok", "failed", "ok"}));
    for (const SimRequest& request : requestsTo(QStringLiteral("/sms/xsms.asp"))) {
        // Requests to this path with another method are passed over; posts must go to the
        // account's server 5.
        if (request.method == QLatin1String("POST")) {
            EXPECT_EQ(request.host, QStringLiteral("www5.portal.test"));
        }
    }
}

TEST_F(ConnectionE2eTest, RefusedLogInsStopAfterTheBound)
{
    // The number of refusals must stay above the attempts the connection makes, so that its own
    // bound ends the series and not the fault running out.
    ASSERT_TRUE(sim().setFault(QStringLiteral("refuseLogins=100")));
    logIn(Credentials{kExpressEmail, kExpressPassword});
    ASSERT_TRUE(waitForLog(kGaveUp));
    // Nothing more goes out after giving up.
    test::spin(1000);
    // The first attempt is not a retry, hence the added one: with three retries, four posts would
    // be expected.
    EXPECT_EQ(requestsTo(QStringLiteral("/session.asp")).size(), 1 + Connection::kMaxLoginRetries);
    EXPECT_EQ(log.count(kGaveUp), 1);

    ASSERT_TRUE(sim().setFault(QStringLiteral("clear=1")));
    // After giving up the user is asked first; the credentials held go again when the user
    // confirms none other.
    connection.logIn();
    // The step is read right after the call, with no wait between, so the question must come up
    // before logIn returns.
    EXPECT_EQ(connection.step(), Step::AskingForCredentials);
    connection.provideCredentials(std::nullopt);
    // No count is needed, since no earlier log-in of this test succeeded.
    ASSERT_TRUE(waitForLog(kConnected));
    EXPECT_TRUE(connection.readyForSend());
}

TEST_F(ConnectionE2eTest, AnExpiredSessionIsLoggedIntoAgainAndEachRequestMadeOnce)
{
    logIn(Credentials{kStandardEmail, kStandardPassword});
    ASSERT_TRUE(waitForLog(kConnected));
    // From now on the portal ends a session unused for 3 s (long enough for the steps of a
    // log-in on a busy machine); a longer pause comes before the send and the inbox view.
    ASSERT_TRUE(sim().setFault(QStringLiteral("sessionIdleTimeout=3")));
    // Counts over the whole test, so the expected numbers below are running totals. The list is
    // held in a local so that both iterators belong to the same one.
    const auto noted = [](const QString& note) {
        const QList<SimRequest> all = sim().requests();
        return std::count_if(all.cbegin(), all.cend(),
                             [&](const SimRequest& r) { return r.note == note; });
    };

    // Four seconds is longer than the three the session may stay idle, so the next request meets
    // an expired session.
    test::spin(4000);
    send(QStringLiteral("5551234"), QStringLiteral("after a pause"));
    ASSERT_TRUE(waitForLog(kSendOk));
    // One request hits the expired session, a second log-in follows the first, and the message is
    // accepted once. A higher sent count would mean that the recipient got it twice.
    EXPECT_EQ(noted(QStringLiteral("session-expired")), 1);
    EXPECT_EQ(noted(QStringLiteral("login-ok")), 2);
    EXPECT_EQ(noted(QStringLiteral("sent")), 1);
    EXPECT_EQ(recordedStatuses(), QStringList{QStringLiteral("ok")});
    ASSERT_EQ(view.sends.size(), 1);
    EXPECT_EQ(view.sends[0].kind, SendReport::Kind::Sent);

    test::spin(4000);
    connection.openMailbox(MailboxKind::Inbox);
    ASSERT_TRUE(waitForLog(kConnected, 2));
    EXPECT_TRUE(view.memoLines.join(QLatin1Char('\n'))
                    .contains(QStringLiteral("Welcome to the portal. Your account is ready.")));
    // The second pause adds one expiry and one log-in, giving 2 and 3. The history still has its
    // single entry, so renewing the session for the inbox did not repeat the earlier message.
    EXPECT_EQ(noted(QStringLiteral("session-expired")), 2);
    EXPECT_EQ(noted(QStringLiteral("login-ok")), 3);
    EXPECT_EQ(recordedStatuses(), QStringList{QStringLiteral("ok")});
    // The user was never asked for anything, nor told of a failed log-in.
    EXPECT_FALSE(log.contains(QStringLiteral("login-dialog")));
    // The filter finds the phrase inside longer entries, while contains above compares whole
    // entries.
    EXPECT_TRUE(log.filter(QStringLiteral("Connect failed")).isEmpty());
}

} // namespace
