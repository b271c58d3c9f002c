#include "connection_fakes.h"
#include "connection_seam.h"

#include "portal/connection.h"
#include "portal/credentials.h"

#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <utility>

using namespace portal;
using namespace portal::testing;

namespace {

using Mode = Connection::Mode;
using Stage = Connection::Stage;

const QString kDomain = QStringLiteral("portal.test");
const QString kEmail = QStringLiteral("me@x.test");
const QString kPassword = QStringLiteral("secret");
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
const QString kPortalChanged = QStringLiteral(
    "Status: Portal changed! | Instruction: Its pages are not as portal.ini describes them.");
QString sendFailed(const QString& reason)
{
    return QStringLiteral("Status: Send failed! | Instruction: ") + reason;
}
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
        connection.setCredentials({kEmail, kPassword});
        view.numberText = QStringLiteral("5551234");
        view.messageText = QStringLiteral("See you at 8");
    }

    void setState(Mode mode, Stage stage, bool first = false,
                  const QString& suffix = QStringLiteral("3"))
    {
        ConnectionSeam::place(connection, mode, stage, first, suffix);
    }

    // Mode, stage and first connection as one text, so a failing table row shows all three.
    QString state() const
    {
        return QStringLiteral("%1/%2/%3")
            .arg(modeName(connection.mode()), stageName(connection.stage()),
                 connection.isFirstConnection() ? QStringLiteral("first")
                                                : QStringLiteral("later"));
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
        Mode mode;
        Stage stage;
        bool first;
        bool credentials;
        QString page;
        QString location;
        QStringList calls;
        QString after; // mode/stage/first
    };
    const QString history = QStringLiteral("history 5551234|See you at 8|");
    const Row rows[] = {
        {"contacts landing",
         Mode::LogIn,
         Stage::LoggingIn,
         true,
         true,
         "ok, go ahead",
         contactsAt("3"),
         {kPriming3},
         "Standard/StandardFormAsked/first"},
        {"xsms landing", Mode::LogIn, Stage::LoggingIn, true, true, "go ahead", xsmsAt("3"),
         QStringList{kUnlock, kConnected} + kMailboxOn, "Express/ExpressReady/later"},
        {"unknown landing",
         Mode::LogIn,
         Stage::LoggingIn,
         true,
         true,
         "go ahead",
         "http://elsewhere.test/",
         {"stop-blinking", kPortalChanged},
         "LogIn/LoggingIn/first"},
        {"refused",
         Mode::LogIn,
         Stage::LoggingIn,
         true,
         true,
         "wrong password",
         contactsAt("3"),
         {kLoginPost, kRetried},
         "LogIn/LoggingIn/first"},
        {"refused, marker in other case",
         Mode::LogIn,
         Stage::LoggingIn,
         true,
         true,
         "Go Ahead",
         contactsAt("3"),
         {kLoginPost, kRetried},
         "LogIn/LoggingIn/first"},
        {"refused without credentials",
         Mode::LogIn,
         Stage::LoggingIn,
         true,
         false,
         "wrong",
         "",
         {kConnectFailedMessage, "login-dialog"},
         "LogIn/LoggingIn/first"},
        {"marker in a stage other than logging in is a refusal",
         Mode::LogIn,
         Stage::StandardFormAsked,
         true,
         true,
         "go ahead",
         contactsAt("3"),
         {kLoginPost, kRetried},
         "LogIn/StandardFormAsked/first"},
        {"first standard form", Mode::Standard, Stage::StandardFormAsked, true, true,
         "type your message.", "", QStringList{kUnlock, kConnected} + kMailboxOn,
         "Standard/StandardReady/later"},
        {"later standard form", Mode::Standard, Stage::StandardFormAsked, false, true,
         "type your message.", "", QStringList{kUnlock} + kMailboxOn + QStringList{kSendOk},
         "Standard/StandardReady/later"},
        {"standard form missing",
         Mode::Standard,
         Stage::StandardFormAsked,
         true,
         true,
         "Type your message.",
         "",
         {"message Error 1001"},
         "Standard/StandardFormAsked/first"},
        {"standard send ok",
         Mode::Standard,
         Stage::StandardReady,
         false,
         true,
         "sent to +5551234",
         "",
         {history + "ok", kPriming3},
         "Standard/StandardFormAsked/later"},
        {"standard send failed", Mode::Standard, Stage::StandardReady, false, true, "refused", "",
         QStringList{history + "failed", kUnlock} + kMailboxOn + QStringList{sendFailed("refused")},
         "Standard/StandardReady/later"},
        {"express page", Mode::Express, Stage::ExpressPageAsked, true, true, "message the world",
         "", QStringList{kUnlock} + kMailboxOn + QStringList{kConnected},
         "Express/ExpressReady/later"},
        {"express page missing",
         Mode::Express,
         Stage::ExpressPageAsked,
         true,
         true,
         "welcome",
         "",
         {},
         "Express/ExpressPageAsked/first"},
        {"express send ok", Mode::Express, Stage::ExpressReady, false, true, "+5551234 queued", "",
         QStringList{history + "ok", kUnlock} + kMailboxOn + QStringList{kSendOk},
         "Express/ExpressReady/later"},
        {"express send failed", Mode::Express, Stage::ExpressReady, false, true, "+555123", "",
         QStringList{history + "failed", kUnlock} + kMailboxOn + QStringList{sendFailed("+555123")},
         "Express/ExpressReady/later"},
        {"mailbox page",
         Mode::Mailbox,
         Stage::StandardReady,
         false,
         true,
         mailboxPage({"hello"}),
         "",
         {"memo-lines 1", kSwitch3},
         "Express/ExpressPageAsked/later"},
        {"mailbox page in any stage",
         Mode::Mailbox,
         Stage::LoggingIn,
         false,
         true,
         "",
         "",
         {"memo-lines 0", kSwitch3},
         "Express/ExpressPageAsked/later"},
        {"standard, log-in stage",
         Mode::Standard,
         Stage::LoggingIn,
         false,
         true,
         "type your message. +5551234",
         "",
         {},
         "Standard/LoggingIn/later"},
        {"standard, express stage",
         Mode::Standard,
         Stage::ExpressReady,
         false,
         true,
         "type your message. +5551234",
         "",
         {},
         "Standard/ExpressReady/later"},
        {"express, log-in stage",
         Mode::Express,
         Stage::LoggingIn,
         false,
         true,
         "message the world +5551234",
         "",
         {},
         "Express/LoggingIn/later"},
        {"express, standard stage",
         Mode::Express,
         Stage::StandardReady,
         false,
         true,
         "message the world +5551234",
         "",
         {},
         "Express/StandardReady/later"},
        {"unknown mode 5",
         static_cast<Mode>(5),
         Stage::LoggingIn,
         false,
         true,
         "go ahead message the world",
         xsmsAt(""),
         {},
         "5/LoggingIn/later"},
        {"unknown mode -1",
         static_cast<Mode>(-1),
         Stage::LoggingIn,
         false,
         true,
         "go ahead",
         contactsAt(""),
         {},
         "-1/LoggingIn/later"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        setState(row.mode, row.stage, row.first);
        connection.setCredentials({kEmail, row.credentials ? kPassword : QString()});
        browser.complete(row.page, row.location);
        EXPECT_EQ(takeLog(), row.calls);
        EXPECT_EQ(state(), row.after);
        EXPECT_EQ(connection.pageText(), row.page);
    }
}

TEST_F(ConnectionTest, EighteenLandingAddressesSetServerAndFamily)
{
    const QString suffixes[] = {"", "1", "2", "3", "4", "5", "6", "7", "8"};
    for (const QString& suffix : suffixes) {
        for (const Mode mode : {Mode::Standard, Mode::Express}) {
            const bool standard = mode == Mode::Standard;
            const QString location = standard ? contactsAt(suffix) : xsmsAt(suffix);
            SCOPED_TRACE(location.toStdString());
            connection.connect();
            ConnectionSeam::setServer(connection, QStringLiteral("x"));
            takeLog();
            browser.complete(QStringLiteral("go ahead"), location);
            EXPECT_EQ(connection.serverSuffix(), suffix);
            EXPECT_EQ(connection.mode(), mode);
            EXPECT_EQ(connection.stage(),
                      standard ? Stage::StandardFormAsked : Stage::ExpressReady);
            if (standard) {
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
        ConnectionSeam::setServer(connection, QStringLiteral("5"));
        browser.complete(QStringLiteral("go ahead"), location);
        EXPECT_EQ(takeLog(), (QStringList{QStringLiteral("stop-blinking"), kPortalChanged}));
        EXPECT_EQ(state(), QStringLiteral("LogIn/LoggingIn/first"));
        EXPECT_EQ(connection.serverSuffix(), QStringLiteral("5"));
    }
}

TEST_F(ConnectionTest, PageTextIsHeldInTheSingleByteSet)
{
    setState(Mode::Express, Stage::ExpressPageAsked);
    browser.complete(QString::fromUtf8("caf\xc3\xa9 \xe4\xb8\xad \xe2\x82\xac"));
    EXPECT_EQ(connection.pageText(), QString::fromUtf8("caf\xc3\xa9 ? \xe2\x82\xac"));
}

TEST_F(ConnectionTest, ConnectStartsALogInWithoutTouchingTheControls)
{
    setState(Mode::Express, Stage::ExpressReady, false, QStringLiteral("6"));
    connection.connect();
    EXPECT_EQ(takeLog(), (QStringList{"start-timer", kLoginPost, kConnecting}));
    EXPECT_EQ(state(), QStringLiteral("LogIn/LoggingIn/first"));
    EXPECT_EQ(connection.serverSuffix(), QStringLiteral("6"));
}

TEST_F(ConnectionTest, ConnectWithAMissingCredentialAsksFirstAndPostsWhateverIsThere)
{
    connection.setCredentials({kEmail, QString()});
    view.onLoginDialog = [](Credentials current) {
        current.password = QStringLiteral("p w&");
        return current;
    };
    connection.connect();
    EXPECT_EQ(takeLog(), (QStringList{"login-dialog", "start-timer",
                                      "post http://www.portal.test/session.asp "
                                      "username=me%40x.test&password=p%20w%26",
                                      kConnecting}));

    // A dialog left empty still leads to a log-in, with empty values; its refusal then
    // brings the message and the dialog back, and nothing is posted.
    connection.setCredentials({});
    view.onLoginDialog = nullptr;
    connection.connect();
    EXPECT_EQ(takeLog(), (QStringList{"login-dialog", "start-timer",
                                      "post http://www.portal.test/session.asp username=&password=",
                                      kConnecting}));
    browser.complete(QStringLiteral("who are you?"));
    EXPECT_EQ(takeLog(), (QStringList{kConnectFailedMessage, "login-dialog"}));
    EXPECT_EQ(state(), QStringLiteral("LogIn/LoggingIn/first"));
}

TEST_F(ConnectionTest, ConnectFailedMessageHasItsLineBreakInThatOrder)
{
    connection.setCredentials({QString(), kPassword});
    view.onLoginDialog = [](const Credentials&) { return Credentials{kEmail, kPassword}; };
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
        EXPECT_EQ(state(), QStringLiteral("LogIn/LoggingIn/first"));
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
        Mode mode;
        Stage stage;
        QString request;
    };
    const QString body =
        QStringLiteral("smsSig=0&smsToNumbers=5551234&smsMessage=See%20you%20at%208");
    const Case cases[] = {
        {Mode::Standard, Stage::StandardFormAsked,
         "post http://www3.portal.test/sms/ssms.asp " + body},
        {Mode::Express, Stage::ExpressReady, "post http://www3.portal.test/sms/xsms.asp " + body},
        {Mode::LogIn, Stage::LoggingIn, ""},
        {Mode::Mailbox, Stage::ExpressReady, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(modeName(c.mode).toStdString());
        setState(c.mode, c.stage);
        view.messageReads = 0;
        connection.send();
        QStringList expected{"lock"};
        if (!c.request.isEmpty())
            expected << c.request;
        expected << "start-timer" << kSending << "outbox 0"
                 << "inbox 0";
        EXPECT_EQ(takeLog(), expected);
        EXPECT_EQ(view.messageReads, 1);
        EXPECT_EQ(state(), QStringLiteral("%1/%2/later").arg(modeName(c.mode), stageName(c.stage)));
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
    for (const Mode mode : {Mode::Standard, Mode::Express}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " in mode " + modeName(mode).toStdString());
            const Stage ready = mode == Mode::Standard ? Stage::StandardReady : Stage::ExpressReady;
            setState(mode, ready);
            view.numberText = c.number;
            view.messageText = c.message;
            browser.complete(c.page);
            const QStringList calls = takeLog();
            const QString record = QString::fromLatin1(c.record);
            if (record.isEmpty()) {
                // No record, and the input open again for another try.
                EXPECT_TRUE(calls.filter(QStringLiteral("history")).isEmpty());
                EXPECT_EQ(calls.first(), kUnlock);
            } else {
                ASSERT_FALSE(calls.isEmpty());
                EXPECT_EQ(calls.first(),
                          QStringLiteral("history %1|%2|%3").arg(c.number, c.message, record));
            }
            if (record == QLatin1String("ok") && mode == Mode::Standard)
                EXPECT_EQ(state(), QStringLiteral("Standard/StandardFormAsked/later"));
            else
                EXPECT_EQ(state(),
                          QStringLiteral("%1/%2/later").arg(modeName(mode), stageName(ready)));
        }
    }
}

TEST_F(ConnectionTest, EveryCompletionWhileWaitingIsJudgedAgain)
{
    setState(Mode::Express, Stage::ExpressReady);
    connection.send();
    takeLog();
    browser.complete(QStringLiteral("frame one"));
    browser.complete(QStringLiteral("frame two"));
    const QString failed = QStringLiteral("history 5551234|See you at 8|failed");
    EXPECT_EQ(takeLog().filter(QStringLiteral("history")), (QStringList{failed, failed}));
    browser.complete(QStringLiteral("+5551234"));
    EXPECT_EQ(takeLog().first(), QStringLiteral("history 5551234|See you at 8|ok"));
    // Still ready in the waiting stage: a later page is judged as well.
    browser.complete(QStringLiteral("+5551234"));
    EXPECT_EQ(takeLog().first(), QStringLiteral("history 5551234|See you at 8|ok"));
}

TEST_F(ConnectionTest, HistoryErrorEndsTheOutcomeStep)
{
    history.historyError = 5;
    setState(Mode::Standard, Stage::StandardReady);
    EXPECT_NO_THROW(browser.complete(QStringLiteral("+5551234")));
    EXPECT_EQ(view.ioErrors, QStringList{records::ioErrorText(5)});
    EXPECT_EQ(takeLog(), QStringList{});
    EXPECT_EQ(state(), QStringLiteral("Standard/StandardReady/later"));

    setState(Mode::Express, Stage::ExpressReady);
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
    EXPECT_EQ(state(), QStringLiteral("Standard/StandardReady/later"));
    connection.send();
    browser.complete(QStringLiteral("ok +5551234"));
    EXPECT_EQ(state(), QStringLiteral("Standard/StandardFormAsked/later"));
    takeLog();
    browser.complete(QStringLiteral("type your message."));
    EXPECT_EQ(takeLog(), QStringList{kUnlock} + kMailboxOn + QStringList{kSendOk});
    EXPECT_EQ(state(), QStringLiteral("Standard/StandardReady/later"));
}

TEST_F(ConnectionTest, SendAfterConnectWhileReadyMakesNoRequestAndLogInUnlocks)
{
    connection.connect();
    browser.complete(QStringLiteral("go ahead"), xsmsAt(QStringLiteral("4")));
    connection.connect();
    takeLog();
    connection.send();
    EXPECT_EQ(takeLog(), (QStringList{"lock", "start-timer", kSending, "outbox 0", "inbox 0"}));
    EXPECT_EQ(state(), QStringLiteral("LogIn/LoggingIn/first"));
    browser.complete(QStringLiteral("go ahead"), xsmsAt(QStringLiteral("4")));
    EXPECT_EQ(takeLog(), (QStringList{kUnlock, kConnected} + kMailboxOn));
    EXPECT_EQ(state(), QStringLiteral("Express/ExpressReady/later"));
}

TEST_F(ConnectionTest, MailboxCommandsInTheirOrder)
{
    setState(Mode::Standard, Stage::StandardReady, false, QStringLiteral("7"));
    connection.openMailbox(MailboxKind::Inbox);
    EXPECT_EQ(takeLog(),
              (QStringList{"send-button 0", "outbox 0",
                           "Status: Gettng! | Instruction: Wait until you can see the messages....",
                           "memo Connecting, Please wait...",
                           "load http://www7.portal.test/sms/inbox.asp", "open-memo"}));
    EXPECT_EQ(state(), QStringLiteral("Mailbox/StandardReady/later"));

    connection.openMailbox(MailboxKind::Outbox);
    EXPECT_EQ(
        takeLog(),
        (QStringList{"send-button 0", "inbox 0",
                     "Status: Tracking! | Instruction: Wait until you see the messages status....",
                     "memo Connecting, Please wait...",
                     "load http://www7.portal.test/sms/outbox.asp", "open-memo"}));
    EXPECT_EQ(state(), QStringLiteral("Mailbox/StandardReady/later"));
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
    EXPECT_EQ(state(), QStringLiteral("Express/ExpressPageAsked/later"));

    browser.complete(QStringLiteral("message the world"));
    EXPECT_EQ(takeLog(), QStringList{kUnlock} + kMailboxOn + QStringList{kConnected});
    EXPECT_EQ(state(), QStringLiteral("Express/ExpressReady/later"));
}

TEST_F(ConnectionTest, MailboxCleaningCountsWrappedDisplayLines)
{
    view.wrapWidth = 10;
    setState(Mode::Mailbox, Stage::StandardReady);
    // One text line of 60 characters fills the six leading display lines by itself.
    browser.complete(QString(60, QLatin1Char('x')) + QStringLiteral("\r\nkeep\r\n") +
                     QStringLiteral("f\r\n").repeated(7));
    EXPECT_EQ(view.memoLines, QStringList{QStringLiteral("keep")});
}

TEST_F(ConnectionTest, CompletionDuringAMessageBoxIsHandledAtOnce)
{
    setState(Mode::Standard, Stage::StandardFormAsked, true);
    bool delivered = false;
    view.onMessage = [&] {
        if (!std::exchange(delivered, true))
            browser.complete(QStringLiteral("type your message."));
    };
    browser.complete(QStringLiteral("still loading"));
    EXPECT_EQ(takeLog(), (QStringList{"message Error 1001", kUnlock, kConnected} + kMailboxOn));
    EXPECT_EQ(state(), QStringLiteral("Standard/StandardReady/later"));

    // A landing that arrives while the connect-failed message is up moves the state;
    // the dialog that follows leaves it as it is.
    connection.connect();
    connection.setCredentials({kEmail, QString()});
    delivered = false;
    view.onMessage = [&] {
        if (!std::exchange(delivered, true))
            browser.complete(QStringLiteral("go ahead"), xsmsAt(QStringLiteral("1")));
    };
    takeLog();
    browser.complete(QStringLiteral("refused"));
    EXPECT_EQ(takeLog(), (QStringList{kConnectFailedMessage, kUnlock, kConnected} + kMailboxOn +
                          QStringList{"login-dialog"}));
    EXPECT_EQ(state(), QStringLiteral("Express/ExpressReady/later"));
    EXPECT_EQ(connection.serverSuffix(), QStringLiteral("1"));
}

} // namespace

namespace {

using Kind = LoginOutcome::Kind;
using Sent = SendReport::Kind;
const QString kOutbox3 = QStringLiteral("load http://www3.portal.test/sms/outbox.asp");
const QString kChecking = QStringLiteral("Status: Checking the outbox... | Instruction: No reply "
                                         "came; looking for the message in the outbox....");

PageLoad failedLoad(PageLoad::Error error, int status = 0)
{
    return {error, status, QStringLiteral("why")};
}

} // namespace

TEST_F(ConnectionTest, ALogInThatCannotBeAnsweredEndsAtOnceWithItsOwnOutcomeAndIsNotReposted)
{
    struct Row {
        const char* name;
        PageLoad load;
        Kind kind;
        QString status;
    };
    const Row rows[] = {
        {"closed port", failedLoad(PageLoad::Error::Network), Kind::Unreachable,
         "Status: Portal unreachable!"},
        {"no browser", failedLoad(PageLoad::Error::BrowserMissing), Kind::Unreachable,
         "Status: Portal unreachable!"},
        {"server error", failedLoad(PageLoad::Error::Http, 500), Kind::Unreachable,
         "Status: Portal unreachable!"},
        {"untrusted certificate", failedLoad(PageLoad::Error::Certificate),
         Kind::CertificateRefused, "Status: Certificate refused!"},
        {"no such page", failedLoad(PageLoad::Error::Http, 404), Kind::PortalChanged,
         "Status: Portal changed!"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        connection.connect();
        takeLog();
        view.logins.clear();
        browser.fail(row.load);
        const QStringList calls = takeLog();
        ASSERT_EQ(calls.size(), 2);
        EXPECT_EQ(calls[0], QStringLiteral("stop-blinking"));
        EXPECT_TRUE(calls[1].startsWith(row.status));
        ASSERT_EQ(view.logins.size(), 1);
        EXPECT_EQ(view.logins[0].kind, row.kind);
        // The credentials are not sent again after a load that never reached the portal.
        EXPECT_FALSE(calls.contains(kLoginPost));
    }
}

TEST_F(ConnectionTest, LogInOutcomesAreToldOnceAcceptedOrRefused)
{
    connection.connect();
    browser.complete(QStringLiteral("go ahead"), contactsAt(QStringLiteral("3")));
    EXPECT_TRUE(view.logins.isEmpty()); // the send form is not up yet
    browser.complete(QStringLiteral("type your message."));
    ASSERT_EQ(view.logins.size(), 1);
    EXPECT_EQ(view.logins[0].kind, Kind::Accepted);
    EXPECT_EQ(view.readies, 1);

    view.logins.clear();
    connection.connect();
    for (int page = 0; page <= Connection::kMaxLoginRetries; ++page)
        browser.complete(QStringLiteral("wrong password"));
    ASSERT_EQ(view.logins.size(), 1);
    EXPECT_EQ(view.logins[0].kind, Kind::Refused);
}

TEST_F(ConnectionTest, ARefusedSendRecordsFailedFreesTheInputAndShowsThePortalsReason)
{
    setState(Mode::Express, Stage::ExpressReady);
    connection.send();
    takeLog();
    browser.complete(QStringLiteral("SMS Portal\r\nYour message was not sent.\r\nUndeliverable"),
                     QString(),
                     QStringLiteral("The message could not be delivered to that number."));
    const QString reason = QStringLiteral("The message could not be delivered to that number.");
    EXPECT_EQ(takeLog(),
              (QStringList{QStringLiteral("history 5551234|See you at 8|failed"), kUnlock} +
               kMailboxOn + QStringList{sendFailed(reason)}));
    ASSERT_EQ(view.sends.size(), 1);
    EXPECT_EQ(view.sends[0].kind, Sent::Refused);
    EXPECT_EQ(view.sends[0].reason, reason);
    EXPECT_EQ(view.readies, 1);

    // The next Send goes out at once, without a new log-in.
    connection.send();
    EXPECT_TRUE(takeLog().contains(QStringLiteral(
        "post http://www3.portal.test/sms/xsms.asp smsSig=0&smsToNumbers=5551234&smsMessage="
        "See%20you%20at%208")));
}

TEST_F(ConnectionTest, ALostReplyIsSettledAgainstTheOutboxBeforeAnythingIsRecorded)
{
    const QString outboxWith = mailboxPage({"To +5551234", "See you at 8", "Status: queued"});
    const QString outboxWithout = mailboxPage({"To +5550000", "Other", "Status: queued"});
    struct Row {
        const char* name;
        std::function<void(ScriptedBrowser&)> outbox;
        const char* record;
        Sent kind;
        QString status;
    };
    const Row rows[] = {
        {"in the outbox", [&](ScriptedBrowser& b) { b.complete(outboxWith); }, "ok", Sent::Sent,
         kSendOk},
        {"not in the outbox", [&](ScriptedBrowser& b) { b.complete(outboxWithout); }, "failed",
         Sent::Failed, sendFailed("No reply came, and the message is not in the outbox.")},
        {"outbox unreadable",
         [&](ScriptedBrowser& b) { b.fail(failedLoad(PageLoad::Error::Network)); }, "unsure",
         Sent::Unsure,
         "Status: Check the outbox! | Instruction: Look at Track ur Messages before sending "
         "again!"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        view.sends.clear();
        setState(Mode::Standard, Stage::StandardReady);
        connection.send();
        takeLog();
        browser.fail(failedLoad(PageLoad::Error::Network));
        EXPECT_EQ(takeLog(), (QStringList{kChecking, kOutbox3}));
        EXPECT_TRUE(view.sends.isEmpty());

        row.outbox(browser);
        EXPECT_EQ(takeLog(),
                  (QStringList{QStringLiteral("history 5551234|See you at 8|") + row.record,
                               row.status, kSwitch3}));
        ASSERT_EQ(view.sends.size(), 1);
        EXPECT_EQ(view.sends[0].kind, row.kind);

        // The send form comes back and the input opens with the settled texts left showing.
        const int readies = view.readies;
        browser.complete(QStringLiteral("message the world"));
        EXPECT_EQ(takeLog(), QStringList{kUnlock} + kMailboxOn);
        EXPECT_EQ(view.readies, readies + 1);
        EXPECT_EQ(state(), QStringLiteral("Express/ExpressReady/later"));
    }
}

TEST_F(ConnectionTest, EveryStepEndsAtItsDeadline)
{
    connection.setRequestTimeout(std::chrono::milliseconds(20));

    // A log-in that is never answered.
    connection.connect();
    takeLog();
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.logins.size() == 1; }, 2000));
    EXPECT_EQ(view.logins[0].kind, Kind::TimedOut);
    EXPECT_EQ(takeLog(), (QStringList{QStringLiteral("stop"), QStringLiteral("stop-blinking"),
                                      QStringLiteral("Status: Portal timed out! | Instruction: "
                                                     "The portal did not answer in time. Connect "
                                                     "again!")}));

    // A send whose reply never comes, and whose outbox never comes either: unsure.
    setState(Mode::Express, Stage::ExpressReady);
    connection.send();
    takeLog();
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.sends.size() == 1; }, 2000));
    EXPECT_EQ(view.sends[0].kind, Sent::Unsure);
    QStringList calls = takeLog();
    EXPECT_EQ(calls.mid(0, 3), (QStringList{QStringLiteral("stop"), kChecking, kOutbox3}));
    EXPECT_TRUE(calls.contains(QStringLiteral("history 5551234|See you at 8|unsure")));
    // Nothing is ever posted a second time.
    EXPECT_TRUE(calls.filter(QStringLiteral("post ")).isEmpty());
    // The express page does not come either: the input opens all the same.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.readies == 1; }, 2000));

    // A mailbox page that never comes: the family it came from takes the next message.
    setState(Mode::Standard, Stage::StandardReady);
    connection.openMailbox(MailboxKind::Inbox);
    takeLog();
    EXPECT_TRUE(QTest::qWaitFor([&] { return log.contains(kUnlock); }, 2000));
    EXPECT_TRUE(log.contains(QStringLiteral("memo The portal did not answer in time.")));
    EXPECT_EQ(state(), QStringLiteral("Standard/StandardReady/later"));
}
