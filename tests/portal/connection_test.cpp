#include "connection_fakes.h"

#include "portal/connection.h"
#include "portal/credentials.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

using namespace portal;
using namespace portal::testing;

namespace {

const QString kDomain = QStringLiteral("portal.test");
const QString kLoginPost =
    QStringLiteral("post http://www.portal.test/session.asp username=me%40x.test&password=secret");
const QString kPriming3 =
    QStringLiteral("post http://www3.portal.test/sms/ssms.asp smsToNumbers=123");
const QString kSwitch3 =
    QStringLiteral("load http://www3.portal.test/members/smsmode.asp?mode=xpress");
const QString kConnected =
    QStringLiteral("Status: Connected! | Instruction: Push the button to send....");
const QString kSendOk =
    QStringLiteral("Status: Send OK! | Instruction: You may send another message now!");
const QString kRetried =
    QStringLiteral("Status: Connect failed! | Instruction: Try connect again please! : )");
const QString kGaveUp = QStringLiteral(
    "Status: Connect failed! | Instruction: Check the email and password, then Connect again!");
const QString kSending =
    QStringLiteral("Status: Sending....... | Instruction: Have a rest until it is ok.......");
const QString kConnecting = QStringLiteral("Status: Connecting..... | Instruction: Enter the "
                                           "number and content and wait until connected!");
const QString kConnectFailedMessage =
    QStringLiteral("message Connect failed for the network problem\n\r or error username and "
                   "password");
const QStringList kMailboxOn = {QStringLiteral("inbox 1"), QStringLiteral("outbox 1")};
const QString kUnlock = QStringLiteral("unlock");

QString contactsAt(const QString& suffix)
{
    return QStringLiteral("http://www%1.portal.test/members/contacts/contacts.asp").arg(suffix);
}

QString xsmsAt(const QString& suffix)
{
    return QStringLiteral("http://www%1.portal.test/sms/xsms.asp").arg(suffix);
}

// A mailbox page: six header lines, the messages, seven footer lines.
QString mailboxPage(const QStringList& body)
{
    QStringList lines;
    for (int i = 0; i < 6; ++i)
        lines << QStringLiteral("head %1").arg(i);
    lines << body;
    for (int i = 0; i < 7; ++i)
        lines << QStringLiteral("foot %1").arg(i);
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

class ConnectionTest : public ::testing::Test {
protected:
    ConnectionTest()
    {
        QObject::connect(&browser, &Browser::documentComplete, [this] { connection.pageLoaded(); });
        LoginEmail = QStringLiteral("me@x.test");
        LoginPassword = QStringLiteral("secret");
        view.numberText = QStringLiteral("5551234");
        view.messageText = QStringLiteral("See you at 8");
    }
    ~ConnectionTest() override
    {
        LoginEmail.clear();
        LoginPassword.clear();
    }

    void setState(int mode, int stage, int count = 2, const QString& suffix = QStringLiteral("3"))
    {
        connection.PortalMode = mode;
        connection.PortalStage = stage;
        connection.ConnectCount = count;
        connection.ServerSuffix = suffix;
    }

    // Mode, stage and count as one text, so a failing table row shows all three.
    QString state() const
    {
        return QStringLiteral("%1/%2/%3")
            .arg(connection.PortalMode)
            .arg(connection.PortalStage)
            .arg(connection.ConnectCount);
    }

    QStringList takeLog() { return std::exchange(log, {}); }

    CallLog log;
    ScriptedBrowser browser{log};
    RecordingView view{log};
    RecordingHistory history{log};
    Connection connection{view, browser, history, kDomain};
};

TEST_F(ConnectionTest, EveryTransitionOnACompletedPage)
{
    struct Row {
        const char* name;
        int mode, stage, count;
        bool credentials;
        QString page;
        QString location;
        QStringList calls;
        QString after; // mode/stage/count
    };
    const QString history = QStringLiteral("history 5551234|See you at 8|");
    const Row rows[] = {
        {"contacts landing", 0, 1, 1, true, "ok, go ahead", contactsAt("3"), {kPriming3}, "1/2/1"},
        {"xsms landing", 0, 1, 1, true, "go ahead", xsmsAt("3"),
         QStringList{kUnlock, kConnected} + kMailboxOn, "2/2/2"},
        {"unknown landing", 0, 1, 1, true, "go ahead", "http://elsewhere.test/", {}, "0/1/1"},
        {"refused",
         0,
         1,
         1,
         true,
         "wrong password",
         contactsAt("3"),
         {kLoginPost, kRetried},
         "0/1/1"},
        {"refused, marker in other case",
         0,
         1,
         1,
         true,
         "Go Ahead",
         contactsAt("3"),
         {kLoginPost, kRetried},
         "0/1/1"},
        {"refused without credentials",
         0,
         1,
         1,
         false,
         "wrong",
         "",
         {kConnectFailedMessage, "login-dialog"},
         "0/1/1"},
        {"marker in a stage other than 1 is a refusal",
         0,
         2,
         1,
         true,
         "go ahead",
         contactsAt("3"),
         {kLoginPost, kRetried},
         "0/2/1"},
        {"first standard form", 1, 2, 1, true, "type your message.", "",
         QStringList{kUnlock, kConnected} + kMailboxOn, "1/3/2"},
        {"later standard form", 1, 2, 5, true, "type your message.", "",
         QStringList{kUnlock} + kMailboxOn + QStringList{kSendOk}, "1/3/5"},
        {"standard form missing",
         1,
         2,
         1,
         true,
         "Type your message.",
         "",
         {"message Error 1001"},
         "1/2/1"},
        {"standard send ok",
         1,
         3,
         2,
         true,
         "sent to +5551234",
         "",
         {history + "ok", kPriming3},
         "1/2/2"},
        {"standard send failed", 1, 3, 2, true, "refused", "", {history + "failed"}, "1/3/2"},
        {"express page", 2, 1, 1, true, "message the world", "",
         QStringList{kUnlock} + kMailboxOn + QStringList{kConnected}, "2/2/2"},
        {"express page missing", 2, 1, 1, true, "welcome", "", {}, "2/1/1"},
        {"express send ok", 2, 2, 2, true, "+5551234 queued", "",
         QStringList{history + "ok", kUnlock} + kMailboxOn + QStringList{kSendOk}, "2/2/2"},
        {"express send failed", 2, 2, 2, true, "+555123", "", {history + "failed"}, "2/2/2"},
        {"mailbox page",
         3,
         3,
         2,
         true,
         mailboxPage({"hello"}),
         "",
         {"memo-lines 1", kSwitch3},
         "2/1/2"},
        {"mailbox page in any stage", 3, 7, 2, true, "", "", {"memo-lines 0", kSwitch3}, "2/1/2"},
        {"standard, stage 1", 1, 1, 2, true, "type your message. +5551234", "", {}, "1/1/2"},
        {"standard, stage 4", 1, 4, 2, true, "type your message. +5551234", "", {}, "1/4/2"},
        {"express, stage 0", 2, 0, 2, true, "message the world +5551234", "", {}, "2/0/2"},
        {"express, stage 3", 2, 3, 2, true, "message the world +5551234", "", {}, "2/3/2"},
        {"unknown mode 4", 4, 1, 2, true, "go ahead message the world", xsmsAt(""), {}, "4/1/2"},
        {"unknown mode -1", -1, 1, 2, true, "go ahead", contactsAt(""), {}, "-1/1/2"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        setState(row.mode, row.stage, row.count);
        if (!row.credentials)
            LoginPassword.clear();
        else
            LoginPassword = QStringLiteral("secret");
        browser.complete(row.page, row.location);
        EXPECT_EQ(takeLog(), row.calls);
        EXPECT_EQ(state(), row.after);
        EXPECT_EQ(connection.PageText, row.page);
    }
}

TEST_F(ConnectionTest, EighteenLandingAddressesSetServerAndFamily)
{
    const QString suffixes[] = {"", "1", "2", "3", "4", "5", "6", "7", "8"};
    for (const QString& suffix : suffixes) {
        for (const int mode : {1, 2}) {
            const QString location = mode == 1 ? contactsAt(suffix) : xsmsAt(suffix);
            SCOPED_TRACE(location.toStdString());
            connection.connect();
            connection.ServerSuffix = QStringLiteral("x");
            takeLog();
            browser.complete(QStringLiteral("go ahead"), location);
            EXPECT_EQ(connection.ServerSuffix, suffix);
            EXPECT_EQ(connection.PortalMode, mode);
            EXPECT_EQ(connection.PortalStage, 2);
            if (mode == 1) {
                EXPECT_EQ(takeLog(), QStringList{QStringLiteral("post http://www%1.portal.test/"
                                                                "sms/ssms.asp smsToNumbers=123")
                                                     .arg(suffix)});
            }
        }
    }
}

TEST_F(ConnectionTest, NearMissesOfALandingAddressAreNotRecognised)
{
    const QString misses[] = {
        "http://WWW3.portal.test/members/contacts/contacts.asp",
        "http://www3.portal.test/members/Contacts/contacts.asp",
        "http://www3.portal.test/members/contacts/contacts.asp?x=1",
        "http://www3.portal.test/members/contacts/contacts.asp/",
        "http://www3.portal.test/sms/xsms.asp#top",
        "http://www3.portal.test/sms/xsms.aspx",
        "http://www9.portal.test/sms/xsms.asp",
        "http://www0.portal.test/sms/xsms.asp",
        "http://www10.portal.test/sms/xsms.asp",
        "https://www3.portal.test/sms/xsms.asp",
        "http://www3.other.test/sms/xsms.asp",
        "http://www3.portal.test:80/sms/xsms.asp",
        "http://www3.portal.test/members/contacts/",
        " http://www3.portal.test/sms/xsms.asp",
        "",
    };
    for (const QString& location : misses) {
        SCOPED_TRACE(location.toStdString());
        connection.ServerSuffix = QStringLiteral("5");
        browser.complete(QStringLiteral("go ahead"), location);
        EXPECT_EQ(takeLog(), QStringList{});
        EXPECT_EQ(state(), QStringLiteral("0/1/1"));
        EXPECT_EQ(connection.ServerSuffix, QStringLiteral("5"));
    }
}

TEST_F(ConnectionTest, PageTextIsHeldInTheSingleByteSet)
{
    setState(2, 1);
    browser.complete(QString::fromUtf8("caf\xc3\xa9 \xe4\xb8\xad \xe2\x82\xac"));
    EXPECT_EQ(connection.PageText, QString::fromUtf8("caf\xc3\xa9 ? \xe2\x82\xac"));
}

TEST_F(ConnectionTest, ConnectStartsALogInWithoutTouchingTheControls)
{
    setState(2, 2, 4, QStringLiteral("6"));
    connection.connect();
    EXPECT_EQ(takeLog(), (QStringList{"start-timer", kLoginPost, kConnecting}));
    EXPECT_EQ(state(), QStringLiteral("0/1/1"));
    EXPECT_EQ(connection.ServerSuffix, QStringLiteral("6"));
}

TEST_F(ConnectionTest, ConnectWithAMissingCredentialAsksFirstAndPostsWhateverIsThere)
{
    LoginPassword.clear();
    view.onLoginDialog = [] { LoginPassword = QStringLiteral("p w&"); };
    connection.connect();
    EXPECT_EQ(takeLog(), (QStringList{"login-dialog", "start-timer",
                                      "post http://www.portal.test/session.asp "
                                      "username=me%40x.test&password=p%20w%26",
                                      kConnecting}));

    // A dialog left empty still leads to a log-in, with empty values; its refusal then
    // brings the message and the dialog back, and nothing is posted.
    LoginEmail.clear();
    LoginPassword.clear();
    view.onLoginDialog = nullptr;
    connection.connect();
    EXPECT_EQ(takeLog(), (QStringList{"login-dialog", "start-timer",
                                      "post http://www.portal.test/session.asp username=&password=",
                                      kConnecting}));
    browser.complete(QStringLiteral("who are you?"));
    EXPECT_EQ(takeLog(), (QStringList{kConnectFailedMessage, "login-dialog"}));
    EXPECT_EQ(state(), QStringLiteral("0/1/1"));
}

TEST_F(ConnectionTest, ConnectFailedMessageHasItsLineBreakInThatOrder)
{
    LoginEmail.clear();
    view.onLoginDialog = [] {
        LoginEmail = QStringLiteral("me@x.test");
        LoginPassword = QStringLiteral("secret");
    };
    browser.complete(QStringLiteral("no"));
    const QStringList calls = takeLog();
    ASSERT_EQ(calls.size(), 2);
    const QString text = calls[0].mid(QStringLiteral("message ").size());
    EXPECT_EQ(text.size(), 71);
    EXPECT_EQ(text.mid(38, 2), QStringLiteral("\n\r"));
    // The dialog set both credentials, yet no log-in follows until Connect.
    EXPECT_EQ(calls[1], QStringLiteral("login-dialog"));
}

TEST_F(ConnectionTest, RefusedLogInsAreRepostedOnlyUpToTheBound)
{
    connection.connect();
    takeLog();
    for (int i = 0; i < Connection::kMaxLoginRetries; ++i) {
        browser.complete(QStringLiteral("refused"));
        EXPECT_EQ(takeLog(), (QStringList{kLoginPost, kRetried})) << "re-post " << i;
    }
    // The next refusal gives up; so does every later completion of that page.
    for (int i = 0; i < 2; ++i) {
        browser.complete(QStringLiteral("refused"));
        EXPECT_EQ(takeLog(), (QStringList{"stop-blinking", kGaveUp}));
        EXPECT_EQ(state(), QStringLiteral("0/1/1"));
    }

    // Connect starts the count afresh, and first asks for the credentials again: the
    // ones the portal kept refusing would only be refused once more.
    connection.connect();
    EXPECT_EQ(takeLog().value(0), QStringLiteral("login-dialog"));
    for (int i = 0; i < Connection::kMaxLoginRetries; ++i)
        browser.complete(QStringLiteral("refused"));
    EXPECT_EQ(takeLog().count(kLoginPost), Connection::kMaxLoginRetries);

    // A Connect before the bound keeps the credentials as they are.
    connection.connect();
    EXPECT_FALSE(takeLog().contains(QStringLiteral("login-dialog")));

    // So does an accepted log-in: the refusals before it no longer count.
    connection.connect();
    browser.complete(QStringLiteral("refused"));
    browser.complete(QStringLiteral("refused"));
    browser.complete(QStringLiteral("go ahead"), QStringLiteral("http://www.portal.test/odd"));
    takeLog();
    for (int i = 0; i < Connection::kMaxLoginRetries; ++i)
        browser.complete(QStringLiteral("refused"));
    EXPECT_EQ(takeLog().count(kLoginPost), Connection::kMaxLoginRetries);
}

TEST_F(ConnectionTest, SendLocksPostsOnTheAccountHostAndShowsItIsSending)
{
    struct Case {
        int mode;
        QString request;
    };
    const QString body =
        QStringLiteral("smsSig=0&smsToNumbers=5551234&smsMessage=See%20you%20at%208");
    const Case cases[] = {
        {1, "post http://www3.portal.test/sms/ssms.asp " + body},
        {2, "post http://www3.portal.test/sms/xsms.asp " + body},
        {0, ""},
        {3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        setState(c.mode, 2, 2);
        view.messageReads = 0;
        connection.send();
        QStringList expected{"lock"};
        if (!c.request.isEmpty())
            expected << c.request;
        expected << "start-timer" << kSending << "outbox 0"
                 << "inbox 0";
        EXPECT_EQ(takeLog(), expected);
        EXPECT_EQ(view.messageReads, 1);
        EXPECT_EQ(state(), QStringLiteral("%1/2/2").arg(c.mode));
    }
}

TEST_F(ConnectionTest, SendOutcomeIsJudgedByPlusAndTheNumber)
{
    struct Case {
        const char* name;
        QString number, message, page;
        const char* record; // "" for none
    };
    const Case cases[] = {
        {"marker present", "5551234", "hi", "Message to +5551234 sent", "ok"},
        {"number without plus", "5551234", "hi", "Message to 5551234 sent", "failed"},
        {"marker case-sensitive", "abc", "hi", "+ABC", "failed"},
        {"empty number: any plus succeeds", "", "hi", "1 + 1", "ok"},
        {"empty number, no plus", "", "hi", "nothing", ""},
        {"empty message, no marker", "5551234", "", "nothing", ""},
        {"empty message, marker", "5551234", "", "+5551234", "ok"},
        {"leading plus needs two", "+4917", "hi", "sent to +4917", "failed"},
        {"leading plus, doubled in reply", "+4917", "hi", "sent to ++4917", "ok"},
    };
    for (const int mode : {1, 2}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " in mode " + std::to_string(mode));
            const int ready = mode == 1 ? 3 : 2;
            setState(mode, ready);
            view.numberText = c.number;
            view.messageText = c.message;
            browser.complete(c.page);
            const QStringList calls = takeLog();
            const QString record = QString::fromLatin1(c.record);
            if (record.isEmpty()) {
                EXPECT_EQ(calls, QStringList{});
            } else {
                ASSERT_FALSE(calls.isEmpty());
                EXPECT_EQ(calls.first(),
                          QStringLiteral("history %1|%2|%3").arg(c.number, c.message, record));
            }
            if (record == QLatin1String("ok") && mode == 1)
                EXPECT_EQ(state(), QStringLiteral("1/2/2"));
            else
                EXPECT_EQ(state(), QStringLiteral("%1/%2/2").arg(mode).arg(ready));
        }
    }
}

TEST_F(ConnectionTest, EveryCompletionWhileWaitingIsJudgedAgain)
{
    setState(2, 2);
    connection.send();
    takeLog();
    browser.complete(QStringLiteral("frame one"));
    browser.complete(QStringLiteral("frame two"));
    const QString failed = QStringLiteral("history 5551234|See you at 8|failed");
    EXPECT_EQ(takeLog(), (QStringList{failed, failed}));
    browser.complete(QStringLiteral("+5551234"));
    EXPECT_EQ(takeLog().first(), QStringLiteral("history 5551234|See you at 8|ok"));
    // Still ready in the waiting stage: a later page is judged as well.
    browser.complete(QStringLiteral("+5551234"));
    EXPECT_EQ(takeLog().first(), QStringLiteral("history 5551234|See you at 8|ok"));
}

TEST_F(ConnectionTest, HistoryErrorEndsTheOutcomeStep)
{
    history.historyError = 5;
    setState(1, 3);
    EXPECT_NO_THROW(browser.complete(QStringLiteral("+5551234")));
    EXPECT_EQ(view.ioErrors, QStringList{records::ioErrorText(5)});
    EXPECT_EQ(takeLog(), QStringList{});
    EXPECT_EQ(state(), QStringLiteral("1/3/2"));

    setState(2, 2);
    EXPECT_NO_THROW(browser.complete(QStringLiteral("+5551234")));
    EXPECT_EQ(view.ioErrors.size(), 2);
    EXPECT_EQ(takeLog(), QStringList{});

    // The next page is judged as usual once the file is writable again.
    history.historyError.reset();
    browser.complete(QStringLiteral("+5551234"));
    EXPECT_EQ(takeLog().size(), 5);
    EXPECT_EQ(view.ioErrors.size(), 2);
}

TEST_F(ConnectionTest, StandardFamilyFromLogInToSecondSend)
{
    connection.connect();
    browser.complete(QStringLiteral("go ahead"), contactsAt(QStringLiteral("2")));
    browser.complete(QStringLiteral("type your message."));
    EXPECT_TRUE(log.contains(kConnected));
    EXPECT_EQ(state(), QStringLiteral("1/3/2"));
    connection.send();
    browser.complete(QStringLiteral("ok +5551234"));
    EXPECT_EQ(state(), QStringLiteral("1/2/2"));
    takeLog();
    browser.complete(QStringLiteral("type your message."));
    EXPECT_EQ(takeLog(), QStringList{kUnlock} + kMailboxOn + QStringList{kSendOk});
    EXPECT_EQ(state(), QStringLiteral("1/3/2"));
}

TEST_F(ConnectionTest, SendAfterConnectWhileReadyMakesNoRequestAndLogInUnlocks)
{
    connection.connect();
    browser.complete(QStringLiteral("go ahead"), xsmsAt(QStringLiteral("4")));
    connection.connect();
    takeLog();
    connection.send();
    EXPECT_EQ(takeLog(), (QStringList{"lock", "start-timer", kSending, "outbox 0", "inbox 0"}));
    EXPECT_EQ(state(), QStringLiteral("0/1/1"));
    browser.complete(QStringLiteral("go ahead"), xsmsAt(QStringLiteral("4")));
    EXPECT_EQ(takeLog(), (QStringList{kUnlock, kConnected} + kMailboxOn));
    EXPECT_EQ(state(), QStringLiteral("2/2/2"));
}

TEST_F(ConnectionTest, MailboxCommandsInTheirOrder)
{
    setState(1, 3, 2, QStringLiteral("7"));
    connection.openMailbox(MailboxKind::Inbox);
    EXPECT_EQ(takeLog(),
              (QStringList{"send-button 0", "outbox 0",
                           "Status: Gettng! | Instruction: Wait until you can see the messages....",
                           "memo Connecting, Please wait...",
                           "load http://www7.portal.test/sms/inbox.asp", "open-memo"}));
    EXPECT_EQ(state(), QStringLiteral("3/3/2"));

    connection.openMailbox(MailboxKind::Outbox);
    EXPECT_EQ(
        takeLog(),
        (QStringList{"send-button 0", "inbox 0",
                     "Status: Tracking! | Instruction: Wait until you see the messages status....",
                     "memo Connecting, Please wait...",
                     "load http://www7.portal.test/sms/outbox.asp", "open-memo"}));
    EXPECT_EQ(state(), QStringLiteral("3/3/2"));
}

TEST_F(ConnectionTest, MailboxViewFromTheStandardFamilyContinuesOnTheExpressPage)
{
    connection.connect();
    browser.complete(QStringLiteral("go ahead"), contactsAt(QStringLiteral("3")));
    browser.complete(QStringLiteral("type your message."));
    connection.openMailbox(MailboxKind::Outbox);
    takeLog();

    browser.complete(mailboxPage({"From 555: hi", "", "", " ", "bye"}));
    EXPECT_EQ(view.memoLines,
              (QStringList{"From 555: hi", "", QStringLiteral("+-").repeated(47), "bye"}));
    EXPECT_EQ(takeLog(), (QStringList{"memo-lines 4", kSwitch3}));
    EXPECT_EQ(state(), QStringLiteral("2/1/2"));

    browser.complete(QStringLiteral("message the world"));
    EXPECT_EQ(takeLog(), QStringList{kUnlock} + kMailboxOn + QStringList{kConnected});
    EXPECT_EQ(state(), QStringLiteral("2/2/3"));
}

TEST_F(ConnectionTest, MailboxCleaningCountsWrappedDisplayLines)
{
    view.wrapWidth = 10;
    setState(3, 2);
    // One text line of 60 characters fills the six leading display lines by itself.
    browser.complete(QString(60, QLatin1Char('x')) + QStringLiteral("\r\nkeep\r\n") +
                     QStringLiteral("f\r\n").repeated(7));
    EXPECT_EQ(view.memoLines, QStringList{QStringLiteral("keep")});
}

TEST_F(ConnectionTest, CompletionDuringAMessageBoxIsHandledAtOnce)
{
    setState(1, 2, 1);
    bool delivered = false;
    view.onMessage = [&] {
        if (!std::exchange(delivered, true))
            browser.complete(QStringLiteral("type your message."));
    };
    browser.complete(QStringLiteral("still loading"));
    EXPECT_EQ(takeLog(), (QStringList{"message Error 1001", kUnlock, kConnected} + kMailboxOn));
    EXPECT_EQ(state(), QStringLiteral("1/3/2"));

    // A landing that arrives while the connect-failed message is up moves the state;
    // the dialog that follows leaves it as it is.
    connection.connect();
    LoginPassword.clear();
    delivered = false;
    view.onMessage = [&] {
        if (!std::exchange(delivered, true))
            browser.complete(QStringLiteral("go ahead"), xsmsAt(QStringLiteral("1")));
    };
    takeLog();
    browser.complete(QStringLiteral("refused"));
    EXPECT_EQ(takeLog(), (QStringList{kConnectFailedMessage, kUnlock, kConnected} + kMailboxOn +
                          QStringList{"login-dialog"}));
    EXPECT_EQ(state(), QStringLiteral("2/2/2"));
    EXPECT_EQ(connection.ServerSuffix, QStringLiteral("1"));
}

} // namespace
