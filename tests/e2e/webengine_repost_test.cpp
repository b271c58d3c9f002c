#include "portal/webengine/webengine_browser.h"
#include "support/portal_sim.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <string>

namespace {

// Chromium sends a request again by itself when a connection it had used before closes
// without a byte of answer, taking it for one the server closed while idle; it does so for a
// form post too. A portal that took the first post then takes the message twice. Until the
// browser is kept from that second post, this test fails with two posts logged.
TEST(WebEngineRepost, ASendDroppedOnAReusedConnectionReachesThePortalOnce)
{
    const PortalSim sim({QStringLiteral("--account"), QStringLiteral("std@mail.test:pw:3:standard"),
                         QStringLiteral("--drop-after-send-kept"), QStringLiteral("5551")});
    ASSERT_TRUE(sim.isRunning());
    qputenv("http_proxy", sim.proxyUrl().toLatin1());
    portal::prepareWebEngineEnvironment();

    portal::WebEngineBrowser browser;
    QSignalSpy complete(&browser, &portal::Browser::documentComplete);
    // The log-in and its landing page leave a kept-alive connection to the proxy behind.
    browser.post(QStringLiteral("http://www.portal.test/session.asp"),
                 "username=std%40mail.test&password=pw");
    ASSERT_TRUE(complete.wait(20000));
    ASSERT_TRUE(browser.pageText().contains(QStringLiteral("go ahead")));

    browser.post(QStringLiteral("http://www3.portal.test/sms/ssms.asp"),
                 "smsSig=0&smsToNumbers=5551&smsMessage=once");
    ASSERT_TRUE(complete.wait(20000));
    EXPECT_TRUE(browser.lastLoad().failed());
    EXPECT_EQ(browser.lastLoad().error, portal::PageLoad::Error::Network);

    QList<SimRequest> posts;
    std::string connections; // of each post, for the failure message
    for (const SimRequest& request : sim.requests()) {
        if (request.path == QStringLiteral("/sms/ssms.asp") &&
            !request.field("smsMessage").isEmpty()) {
            posts.append(request);
            connections += request.reused ? " reused" : " fresh";
            EXPECT_EQ(request.note, QStringLiteral("sent-then-drop-kept"));
        }
    }
    ASSERT_FALSE(posts.isEmpty());
    // Without a reused connection there would be nothing to post again on.
    EXPECT_TRUE(posts.first().reused);
    EXPECT_EQ(posts.size(), 1) << "posts on connections:" << connections;
}

} // namespace
