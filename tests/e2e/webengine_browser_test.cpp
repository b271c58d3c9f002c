// SPDX-License-Identifier: GPL-3.0-or-later
#include "portal/portal_origins.h"
#include "portal/webengine/webengine_browser.h"
#include "support/event_wait.h"
#include "support/portal_sim.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Chromium takes its proxy once per process, so one simulator serves every test
// here; each test starts from a reset simulator and a fresh off-the-record page.
PortalSim* g_sim = nullptr;

class WebEngineBrowserTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        g_sim = new PortalSim(
            {QStringLiteral("--account"), QStringLiteral("std@mail.test:s e&c+ret%:3:standard"),
             QStringLiteral("--account"), QStringLiteral("exp@mail.test:xpw:0:express")});
        ASSERT_TRUE(g_sim->isRunning());
        qputenv("http_proxy", g_sim->proxyUrl().toLatin1());
        portal::prepareWebEngineEnvironment();
    }
    static void TearDownTestSuite()
    {
        delete g_sim;
        g_sim = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(g_sim->reset());
        browser = std::make_unique<portal::WebEngineBrowser>();
        spy = std::make_unique<QSignalSpy>(browser.get(), &portal::Browser::documentComplete);
    }

    // Waits for the next completion; false if none came.
    bool waitComplete(int timeoutMs = 20000)
    {
        const qsizetype before = spy->size();
        return spy->size() > before || spy->wait(timeoutMs);
    }

    void logInStandard()
    {
        browser->post(QStringLiteral("http://www.portal.test/session.asp"),
                      "username=std%40mail.test&password=s%20e%26c%2Bret%25");
        ASSERT_TRUE(waitComplete());
        ASSERT_TRUE(browser->pageText().contains(QStringLiteral("go ahead")));
    }

    std::unique_ptr<portal::WebEngineBrowser> browser;
    std::unique_ptr<QSignalSpy> spy;
};

TEST_F(WebEngineBrowserTest, StandardLogInLandsOnContactsWithTheExactBodyAtSessionOnly)
{
    logInStandard();
    EXPECT_EQ(browser->locationUrl(),
              QStringLiteral("http://www3.portal.test/members/contacts/contacts.asp"));

    const QList<SimRequest> requests = g_sim->requests();
    ASSERT_GE(requests.size(), 2);
    EXPECT_EQ(requests[0].method, QStringLiteral("POST"));
    EXPECT_EQ(requests[0].url, QStringLiteral("http://www.portal.test/session.asp"));
    EXPECT_EQ(requests[0].body, QByteArray("username=std%40mail.test&password=s%20e%26c%2Bret%25"));
    EXPECT_EQ(requests[0].field("password"), QByteArray("s e&c+ret%"));
    EXPECT_EQ(requests[0].note, QStringLiteral("login-ok"));
    for (qsizetype i = 1; i < requests.size(); ++i) {
        SCOPED_TRACE(requests[i].url.toStdString());
        EXPECT_EQ(requests[i].method, QStringLiteral("GET"));
        EXPECT_TRUE(requests[i].body.isEmpty());
        EXPECT_FALSE(requests[i].url.contains(QStringLiteral("ret")));
    }
}

TEST_F(WebEngineBrowserTest, LogInsLandWhereTheAccountSays)
{
    struct Case {
        const char* body;
        const char* location;
        bool goAhead;
    };
    const Case cases[] = {
        {"username=exp%40mail.test&password=xpw", "http://www.portal.test/sms/xsms.asp", true},
        {"username=std%40mail.test&password=wrong", "http://www.portal.test/session.asp", false},
        {"username=&password=", "http://www.portal.test/session.asp", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        portal::WebEngineBrowser fresh;
        QSignalSpy done(&fresh, &portal::Browser::documentComplete);
        fresh.post(QStringLiteral("http://www.portal.test/session.asp"), c.body);
        ASSERT_TRUE(done.wait(20000));
        EXPECT_EQ(fresh.locationUrl(), QString::fromLatin1(c.location));
        EXPECT_EQ(fresh.pageText().contains(QStringLiteral("go ahead")), c.goAhead);
        // The page really loaded: the portal's own heading is there.
        EXPECT_TRUE(fresh.pageText().contains(QStringLiteral("SMS Portal")));
    }
}

TEST_F(WebEngineBrowserTest, SessionHoldsAcrossServersAndSendRepliesCarryTheNumber)
{
    logInStandard();
    browser->post(QStringLiteral("http://www3.portal.test/sms/ssms.asp"), "smsToNumbers=123");
    ASSERT_TRUE(waitComplete());
    EXPECT_TRUE(browser->pageText().contains(QStringLiteral("type your message.")));

    browser->post(QStringLiteral("http://www3.portal.test/sms/ssms.asp"),
                  "smsSig=0&smsToNumbers=555%20123&smsMessage=a%26b%3Dc%2Bd%25e%20f");
    ASSERT_TRUE(waitComplete());
    EXPECT_TRUE(browser->pageText().contains(QStringLiteral("+555 123")));

    browser->post(QStringLiteral("http://www3.portal.test/sms/ssms.asp"),
                  "smsSig=0&smsToNumbers=0000&smsMessage=x");
    ASSERT_TRUE(waitComplete());
    EXPECT_FALSE(browser->pageText().contains(QStringLiteral("+")));

    const QList<SimRequest> requests = g_sim->requests();
    ASSERT_FALSE(requests.isEmpty());
    const SimRequest& sent = requests[requests.size() - 2];
    EXPECT_EQ(sent.note, QStringLiteral("sent"));
    EXPECT_EQ(sent.body,
              QByteArray("smsSig=0&smsToNumbers=555%20123&smsMessage=a%26b%3Dc%2Bd%25e%20f"));
    EXPECT_EQ(sent.field("smsMessage"), QByteArray("a&b=c+d%e f"));
}

// The mailbox page's text: six header lines, the messages with their blank and
// single-blank lines, seven footer lines; every break CR LF.
TEST_F(WebEngineBrowserTest, MailboxTextHasHeaderMessagesAndFooterLines)
{
    logInStandard();
    browser->load(QStringLiteral("http://www3.portal.test/sms/inbox.asp"));
    ASSERT_TRUE(waitComplete());
    const QString text = browser->pageText();
    EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("[^\r]\n|\r[^\n]"))));

    const QStringList lines = text.split(QStringLiteral("\r\n"));
    const QStringList expected = {
        QStringLiteral("SMS Portal"),
        QStringLiteral("Inbox"),
        QStringLiteral("Account: std@mail.test"),
        QStringLiteral("2 message(s)"),
        QStringLiteral("Newest last"),
        QStringLiteral("=============================="),
        QStringLiteral("From +15550100"),
        QStringLiteral("Welcome to the portal. Your account is ready."),
        QStringLiteral("Status: Unread"),
        QStringLiteral(" "),
        QString(),
        QString(),
        QStringLiteral("From +15550101"),
        QStringLiteral("Reminder: your monthly bundle renews on the first."),
        QStringLiteral("Status: Unread"),
        QStringLiteral(" "),
        QString(),
        QString(),
        QStringLiteral("=============================="),
        QStringLiteral("End of messages"),
        QStringLiteral("Mailbox holds up to 50 messages"),
        QStringLiteral("Help"),
        QStringLiteral("Privacy"),
        QStringLiteral("Terms"),
        QStringLiteral("SMS Portal 2024"),
    };
    EXPECT_EQ(lines, expected) << text.toStdString();
}

TEST_F(WebEngineBrowserTest, AccountPagesWithoutSessionLandOnAPageWithoutMarkers)
{
    for (const char* url : {"http://www3.portal.test/sms/inbox.asp",
                            "http://www.portal.test/members/smsmode.asp?mode=xpress"}) {
        SCOPED_TRACE(url);
        browser->load(QString::fromLatin1(url));
        ASSERT_TRUE(waitComplete());
        const QString text = browser->pageText();
        EXPECT_TRUE(text.contains(QStringLiteral("Please sign in")));
        for (const char* marker : {"go ahead", "type your message.", "message the world", "+"})
            EXPECT_FALSE(text.contains(QString::fromLatin1(marker))) << marker;
    }
}

// Failed loads are completions too, with the server's or Chromium's error text.
TEST_F(WebEngineBrowserTest, FailedLoadsCompleteWithTheTextOfTheErrorPage)
{
    ASSERT_TRUE(g_sim->setFault(QStringLiteral("error500=1")));
    browser->load(QStringLiteral("http://www.portal.test/registration/"));
    ASSERT_TRUE(waitComplete());
    EXPECT_TRUE(browser->pageText().contains(QStringLiteral("Internal server error")));
    EXPECT_EQ(browser->lastLoad().error, portal::PageLoad::Error::Http);
    EXPECT_EQ(browser->lastLoad().httpStatus, 500);

    // Every answer faulted: Chromium retries a reused connection once by itself.
    // Garbage is taken for a download and stopped; the text must not be the
    // previous page's (it holds "go ahead"), or a failure would pass for success.
    logInStandard();
    for (const char* fault : {"drop=-1", "garbage=-1"}) {
        SCOPED_TRACE(fault);
        ASSERT_TRUE(g_sim->setFault(QString::fromLatin1(fault)));
        browser->load(QStringLiteral("http://www.portal.test/registration/"));
        ASSERT_TRUE(waitComplete());
        EXPECT_FALSE(browser->pageText().contains(QStringLiteral("Create your free account")));
        EXPECT_FALSE(browser->pageText().contains(QStringLiteral("go ahead")));
        // Either way the load failed, and says so apart from its text.
        EXPECT_TRUE(browser->lastLoad().failed());
        EXPECT_NE(browser->lastLoad().error, portal::PageLoad::Error::Http);
        ASSERT_TRUE(g_sim->setFault(QStringLiteral("clear=1")));
    }
    ASSERT_TRUE(g_sim->setFault(QStringLiteral("drop=-1")));
    browser->load(QStringLiteral("http://www.portal.test/registration/"));
    ASSERT_TRUE(waitComplete());
    EXPECT_EQ(browser->lastLoad().error, portal::PageLoad::Error::Network);
    EXPECT_FALSE(browser->lastLoad().errorText.isEmpty());
    ASSERT_TRUE(g_sim->setFault(QStringLiteral("clear=1")));

    browser->load(QStringLiteral("http://www.portal.test/registration/"));
    ASSERT_TRUE(waitComplete());
    EXPECT_TRUE(browser->pageText().contains(QStringLiteral("Create your free account")));
    EXPECT_FALSE(browser->lastLoad().failed());
    EXPECT_EQ(browser->lastLoad().httpStatus, 200);
}

TEST_F(WebEngineBrowserTest, AStoppedLoadNeverCompletesAndTheNextRequestDoes)
{
    ASSERT_TRUE(g_sim->setFault(QStringLiteral("delay=1500")));
    browser->load(QStringLiteral("http://www.portal.test/registration/"));
    test::spin(200);
    browser->stop();
    test::spin(2000);
    EXPECT_EQ(spy->size(), 0);

    ASSERT_TRUE(g_sim->setFault(QStringLiteral("clear=1")));
    browser->load(QStringLiteral("http://www.portal.test/registration/"));
    ASSERT_TRUE(waitComplete());
    EXPECT_EQ(spy->size(), 1);
    EXPECT_TRUE(browser->pageText().contains(QStringLiteral("Create your free account")));
}

// A request made before the previous one completed replaces it: one completion,
// for the newer page.
TEST_F(WebEngineBrowserTest, APreparedPageIsReadyForTheLogInAndReportsNoWarmUp)
{
    // The log-in going out while the warm-up still loads, and after it has settled: either way
    // the one completion is the portal's landing page, and the warm-up is never one.
    for (const bool settled : {false, true}) {
        SCOPED_TRACE(settled);
        SetUp();
        browser->prepare();
        browser->prepare();
        if (settled)
            test::spin(1500);
        EXPECT_EQ(spy->size(), 0);
        logInStandard();
        EXPECT_EQ(browser->locationUrl(),
                  QStringLiteral("http://www3.portal.test/members/contacts/contacts.asp"));
        test::spin(300);
        EXPECT_EQ(spy->size(), 1);
        EXPECT_EQ(g_sim->requests().first().note, QStringLiteral("login-ok"));
    }
}

TEST_F(WebEngineBrowserTest, ANewerRequestSupersedesAPendingOne)
{
    ASSERT_TRUE(g_sim->setFault(QStringLiteral("delay=400")));
    browser->load(QStringLiteral("http://www.portal.test/registration/"));
    test::spin(100);
    browser->load(QStringLiteral("http://www.portal.test/login.asp"));
    ASSERT_TRUE(waitComplete());
    test::spin(1000);
    EXPECT_EQ(spy->size(), 1);
    EXPECT_EQ(browser->locationUrl(), QStringLiteral("http://www.portal.test/login.asp"));
    EXPECT_TRUE(browser->pageText().contains(QStringLiteral("No account yet")));
}

TEST_F(WebEngineBrowserTest, DestroyingTheBrowserWithALoadUnderWayIsSafe)
{
    ASSERT_TRUE(g_sim->setFault(QStringLiteral("delay=300")));
    browser->load(QStringLiteral("http://www.portal.test/registration/"));
    test::spin(100);
    spy.reset();
    browser.reset();
    test::spin(800);

    // A new browser still works in the same process afterwards.
    ASSERT_TRUE(g_sim->setFault(QStringLiteral("clear=1")));
    portal::WebEngineBrowser again;
    QSignalSpy done(&again, &portal::Browser::documentComplete);
    again.load(QStringLiteral("http://www.portal.test/registration/"));
    ASSERT_TRUE(done.wait(20000));
    EXPECT_TRUE(again.pageText().contains(QStringLiteral("Create your free account")));
}

// The renderers below this process: each is forked by a zygote (and shows the zygote's
// command line), so they are the browser's processes below a child of this one.
int rendererProcesses(qint64 pid = QCoreApplication::applicationPid(), int depth = 0)
{
    int count = 0;
    if (depth >= 2) {
        QFile command(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (command.open(QIODevice::ReadOnly) && command.readAll().contains("QtWebEngineProcess"))
            ++count;
    }
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(tasks.filePath(task + QStringLiteral("/children")));
        if (!children.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& child : children.readAll().split(' ')) {
            if (!child.trimmed().isEmpty())
                count += rendererProcesses(child.trimmed().toLongLong(), depth + 1);
        }
    }
    return count;
}

TEST_F(WebEngineBrowserTest, AReleasedPageTakesItsRendererAlongAndLeavesTheLogIn)
{
    logInStandard();
    EXPECT_GE(rendererProcesses(), 1);
    browser->release();
    EXPECT_TRUE(test::waitUntil([] { return rendererProcesses() == 0; }, 20000));
    // The last completed page is still told.
    EXPECT_TRUE(browser->pageText().contains(QStringLiteral("go ahead")));

    // The next request makes a page again, and the session holds.
    const qsizetype logIns = g_sim->requests().size();
    browser->load(QStringLiteral("http://www3.portal.test/sms/inbox.asp"));
    ASSERT_TRUE(waitComplete());
    EXPECT_EQ(browser->locationUrl(), QStringLiteral("http://www3.portal.test/sms/inbox.asp"));
    EXPECT_EQ(g_sim->requests().size(), logIns + 1);

    // Released with a load under way: that load never completes; the next one does.
    ASSERT_TRUE(g_sim->setFault(QStringLiteral("delay=300")));
    const qsizetype completions = spy->size();
    browser->load(QStringLiteral("http://www.portal.test/registration/"));
    test::spin(100);
    browser->release();
    test::spin(800);
    EXPECT_EQ(spy->size(), completions);
    browser->load(QStringLiteral("http://www3.portal.test/sms/outbox.asp"));
    ASSERT_TRUE(waitComplete());
    EXPECT_EQ(browser->locationUrl(), QStringLiteral("http://www3.portal.test/sms/outbox.asp"));
}

} // namespace

namespace {

TEST_F(WebEngineBrowserTest, OutsideTheOriginsNothingIsRequestedAndALoadThereCompletesAsBlocked)
{
    // The portal's hosts as a contract with servers 1-2 names them: the account's server 3
    // is outside, like any other host.
    portal::PortalContract contract;
    contract.scheme = QStringLiteral("http");
    contract.lastServer = 2;
    browser->setAllowedOrigins(portal::portalOrigins(QStringLiteral("portal.test"), contract));
    browser->prepare(); // the warm-up's empty page is no place anyone could be sent

    struct Case {
        const char* url;
        bool post;
    };
    const Case cases[] = {
        {"http://evil.example/session.asp", true},
        {"https://www.portal.test/session.asp", true}, // the contract says http
        {"http://www.portal.test.evil.example/sms/inbox.asp", false},
        {"http://www3.portal.test/sms/inbox.asp", false},
        {"file:///etc/passwd", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const QString url = QString::fromUtf8(c.url);
        if (c.post)
            browser->post(url, "username=std%40mail.test&password=x");
        else
            browser->load(url);
        ASSERT_TRUE(waitComplete());
        EXPECT_EQ(browser->lastLoad().error, portal::PageLoad::Error::Blocked);
    }
    EXPECT_TRUE(g_sim->requests().isEmpty());

    // The log-in is taken on the base host, and its redirect to the account's server,
    // outside the origins, is not followed.
    browser->post(QStringLiteral("http://www.portal.test/session.asp"),
                  "username=std%40mail.test&password=s%20e%26c%2Bret%25");
    ASSERT_TRUE(waitComplete());
    EXPECT_EQ(browser->lastLoad().error, portal::PageLoad::Error::Blocked);
    const QList<SimRequest> requests = g_sim->requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].note, QStringLiteral("login-ok"));
}

} // namespace
