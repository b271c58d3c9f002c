#include "portal/webengine/webengine_browser.h"
#include "support/portal_sim.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Chromium takes its proxy once per process, so one simulator serves every test
// here; each test starts from a reset simulator and a fresh off-the-record page.
PortalSim* g_sim = nullptr;

constexpr char kStandardEmail[] = "std@mail.test";
constexpr char kExpressEmail[] = "exp@mail.test";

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

} // namespace
