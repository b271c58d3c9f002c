// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/contract_portal_fixture.h"

#include <gtest/gtest.h>

using namespace portal;
using namespace portal::testing;

namespace {

// Checks that a client configured by a contract can follow a portal whose paths, form fields, page
// markers, host prefix and mailbox frame have all moved. One simulated portal is started for the
// suite; a test then writes a contract, makes the connection and logs in, in that order. Progress
// is followed through log lines, and results are checked in the view and in the requests the
// simulator recorded. The first test shows that log-in fails under the built-in contract, and the
// other two show that a matching contract restores sending and mailbox viewing for an account of
// either family.
const QString kStandardEmail = QStringLiteral("std@mail.test");
const QString kExpressEmail = QStringLiteral("exp@mail.test");
// The space and the ampersand have a meaning in a form body, so log-in depends on escaping: sent
// raw, the value would end at "pw 1". The same text is spelled out again in the account arguments
// below and must stay equal to it.
const QString kPassword = QStringLiteral("pw 1&2");

// The portal moved every page, renamed its form fields, reworded its markers, changed its
// host names and its mailbox frame: what an operator does to a portal now and then.
class ChangedPortalTest : public ContractPortalTest {
protected:
    // GoogleTest runs this once before the first test of the suite, so the tests share one set of
    // portal arguments.
    static void SetUpTestSuite()
    {
        // Arguments come in pairs, an option and then its value. The number in an account shows up
        // later in the host: 12 gives the suffix "12", while 0 gives an empty suffix. The
        // express-switch value holds a second equals sign, which belongs to the query and not to
        // the pair.
        startPortal({
            QStringLiteral("--account"),
            kStandardEmail + QStringLiteral(":pw 1&2:12:standard"),
            QStringLiteral("--account"),
            kExpressEmail + QStringLiteral(":pw 1&2:0:express"),
            QStringLiteral("--host-prefix"),
            QStringLiteral("sms"),
            QStringLiteral("--servers"),
            QStringLiteral("12"),
            QStringLiteral("--path"),
            QStringLiteral("login=/auth/signin.php"),
            QStringLiteral("--path"),
            QStringLiteral("standard-landing=/home/start.php"),
            QStringLiteral("--path"),
            QStringLiteral("express-landing=/fast/home.php"),
            QStringLiteral("--path"),
            QStringLiteral("standard-send=/send/std.php"),
            QStringLiteral("--path"),
            QStringLiteral("express-send=/send/fast.php"),
            QStringLiteral("--path"),
            QStringLiteral("inbox=/box/in.php"),
            QStringLiteral("--path"),
            QStringLiteral("outbox=/box/out.php"),
            QStringLiteral("--path"),
            QStringLiteral("express-switch=/prefs/mode.php?lane=fast"),
            QStringLiteral("--field"),
            QStringLiteral("user=login"),
            QStringLiteral("--field"),
            QStringLiteral("password=secret"),
            QStringLiteral("--field"),
            QStringLiteral("numbers=to"),
            QStringLiteral("--field"),
            QStringLiteral("message=text"),
            QStringLiteral("--marker"),
            QStringLiteral("login-accepted=Welcome aboard"),
            QStringLiteral("--marker"),
            QStringLiteral("send-form-ready=Compose now:"),
            QStringLiteral("--marker"),
            QStringLiteral("express-ready=Fast lane open"),
            QStringLiteral("--marker"),
            QStringLiteral("sent-prefix=Delivered to #"),
            QStringLiteral("--header-lines"),
            QStringLiteral("3"),
            QStringLiteral("--footer-lines"),
            QStringLiteral("9"),
            QStringLiteral("--inbox-message"),
            QStringLiteral("Hello from the moved portal"),
        });
    }

    // Only what the portal changed, written from the README's keys.
    static QByteArray matchingContract()
    {
        // These values repeat the simulator's arguments, so a change on one side needs the same
        // change on the other. The server count 12 becomes the range 1-12 here, which takes in the
        // standard account's server.
        return "; the operator moved the portal\n"
               "[Portal]\n"
               "Scheme = http\n"
               "HostPrefix = sms\n"
               "Servers = 1-12\n"
               "[Paths]\n"
               "Login = /auth/signin.php\n"
               "StandardLanding = /home/start.php\n"
               "ExpressLanding = /fast/home.php\n"
               "StandardSend = /send/std.php\n"
               "ExpressSend = /send/fast.php\n"
               "Inbox = /box/in.php\n"
               "Outbox = /box/out.php\n"
               "ExpressSwitch = /prefs/mode.php?lane=fast\n"
               "[Fields]\n"
               "User = login\n"
               "Password = secret\n"
               "Numbers = to\n"
               "Message = text\n"
               "[Markers]\n"
               "LoginAccepted = Welcome aboard\n"
               "SendFormReady = Compose now:\n"
               "ExpressReady = Fast lane open\n"
               "SentPrefix = Delivered to #\n"
               "[Mailbox]\n"
               "HeaderLines = 3\n"
               "FooterLines = 9\n";
    }
};

// Both accounts exist on the simulator with this password, so a failed log-in here comes from the
// contract and not from the credentials.
TEST_F(ChangedPortalTest, BuiltInContractCannotLogInToEitherFamily)
{
    // The built-in contract but for its scheme: the simulator speaks plain http.
    writeContract("[Portal]\nScheme = http\n");
    makeConnection();
    for (const QString& email : {kStandardEmail, kExpressEmail}) {
        SCOPED_TRACE(email.toStdString());
        // Without this, the line left by the first account would satisfy the wait for the second
        // at once.
        log.clear();
        logIn(email, kPassword);
        // The log-in page is not where the built-in contract looks for it.
        ASSERT_TRUE(waitForLog(kContractPortalChanged));
        EXPECT_TRUE(!connection->readyForSend());
        EXPECT_FALSE(log.contains(kContractConnected));
    }
    // The log tells what the client concluded; the simulator's own notes confirm that no log-in
    // got through.
    for (const SimRequest& request : sim().requests())
        EXPECT_NE(request.note, QStringLiteral("login-ok")) << request.url.toStdString();
}

TEST_F(ChangedPortalTest, MatchingPortalIniSendsAndShowsTheMailboxOnTheStandardFamily)
{
    writeContract(matchingContract());
    makeConnection();
    logIn(kStandardEmail, kPassword);
    ASSERT_TRUE(waitForLog(kContractConnected));
    EXPECT_TRUE(connection->readyForSend());
    // The account's server 12 is the upper end of the configured range and has two digits, so it
    // gives the host sms12.portal.test checked below.
    EXPECT_EQ(connection->serverSuffix(), QStringLiteral("12"));

    send(QStringLiteral("5551234"), QStringLiteral("moved & still here"));
    ASSERT_TRUE(waitForLog(kContractSendOk));
    // The simulator turns this number down, so the wait is for the failed history entry instead of
    // the success line.
    send(QStringLiteral("0000"), QStringLiteral("refused"));
    ASSERT_TRUE(waitForLog(QStringLiteral("history 0000|refused|failed")));
    EXPECT_EQ(recordedStatuses(), (QStringList{"ok", "failed"}));

    // The flag keeps the loop from passing when no request matches, since the host check would
    // then never run.
    bool sawMessage = false;
    for (const SimRequest& request : sim().requests()) {
        // The refused message is also a standard send, so the text picks out the right request.
        // Finding it under "text" shows that the renamed field was used and that the ampersand
        // survived encoding.
        if (request.path == QStringLiteral("/send/std.php") &&
            request.field("text") == "moved & still here") {
            sawMessage = true;
            EXPECT_EQ(request.host, QStringLiteral("sms12.portal.test"));
        }
    }
    EXPECT_TRUE(sawMessage);

    // The outbox, cut by the moved frame: the messages stay, the frame goes.
    connection->logIn();
    // The log still holds the first log-in's line, so the wait asks for the second one, and for
    // the third after the mailbox opens.
    ASSERT_TRUE(waitForLog(kContractConnected, 2));
    connection->openMailbox(MailboxKind::SentFolder);
    ASSERT_TRUE(waitForLog(kContractConnected, 3));
    EXPECT_TRUE(connection->readyForSend());
    const QString memo = view->memoLines.join(QLatin1Char('\n'));
    EXPECT_TRUE(memo.contains(QStringLiteral("moved & still here"))) << memo.toStdString();
    // These two phrases belong to the frame. Cutting too few lines would leave one of them in the
    // memo; cutting too many would lose the message checked above.
    EXPECT_FALSE(memo.contains(QStringLiteral("message(s)"))) << memo.toStdString();
    EXPECT_FALSE(memo.contains(QStringLiteral("End of messages"))) << memo.toStdString();
}

TEST_F(ChangedPortalTest, MatchingPortalIniSendsAndShowsTheMailboxOnTheExpressFamily)
{
    writeContract(matchingContract());
    makeConnection();
    logIn(kExpressEmail, kPassword);
    ASSERT_TRUE(waitForLog(kContractConnected));
    EXPECT_TRUE(connection->readyForSend());
    // Server 0 adds no digits, so the host is plain sms.portal.test.
    EXPECT_EQ(connection->serverSuffix(), QString());

    send(QStringLiteral("5552222"), QStringLiteral("fast lane"));
    ASSERT_TRUE(waitForLog(kContractSendOk));
    EXPECT_EQ(recordedStatuses(), QStringList{"ok"});

    // The inbox is opened straight after a send, without the logIn call that comes first in the
    // standard test.
    connection->openMailbox(MailboxKind::Inbox);
    ASSERT_TRUE(waitForLog(kContractConnected, 2));
    const QString memo = view->memoLines.join(QLatin1Char('\n'));
    EXPECT_TRUE(memo.contains(QStringLiteral("Hello from the moved portal"))) << memo.toStdString();
    EXPECT_FALSE(memo.contains(QStringLiteral("Newest last"))) << memo.toStdString();

    // Viewing the inbox must leave the connection able to send again on the express path.
    send(QStringLiteral("5553333"), QStringLiteral("after the inbox"));
    ASSERT_TRUE(waitForLog(kContractSendOk, 2));
    EXPECT_EQ(recordedStatuses(), (QStringList{"ok", "ok"}));
    const QList<SimRequest> requests = sim().requests();
    // Calling last() on an empty list is invalid, so the test stops here if nothing was recorded.
    ASSERT_FALSE(requests.isEmpty());
    // The newest request must be the send itself, which also shows that nothing was requested
    // after it up to this point.
    EXPECT_EQ(requests.last().url, QStringLiteral("http://sms.portal.test/send/fast.php"));
    EXPECT_EQ(requests.last().note, QStringLiteral("sent"));
}

} // namespace
