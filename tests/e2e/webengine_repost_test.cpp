// SPDX-License-Identifier: GPL-3.0-or-later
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

    const QString sendUrl = QStringLiteral("http://www3.portal.test/sms/ssms.asp");
    const auto postsOf = [&sim](const QByteArray& message) {
        QList<SimRequest> posts;
        for (const SimRequest& request : sim.requests()) {
            if (request.path == QStringLiteral("/sms/ssms.asp") &&
                request.field("smsMessage") == message)
                posts.append(request);
        }
        return posts;
    };

    // A plain post goes on the kept connection, and Chromium posts it again on a new one
    // when that closes unanswered: the fault plays what a real portal sees.
    browser.post(sendUrl, "smsSig=0&smsToNumbers=5551&smsMessage=plain");
    ASSERT_TRUE(complete.wait(20000));
    const QList<SimRequest> plain = postsOf("plain");
    ASSERT_EQ(plain.size(), 2);
    EXPECT_TRUE(plain.first().reused);

    // A send's post: once, on a connection of its own, with the session's cookie (the
    // portal took it as a send of the signed-in account), and told as a lost reply.
    browser.postOnce(sendUrl, "smsSig=0&smsToNumbers=5551&smsMessage=once");
    ASSERT_TRUE(complete.wait(20000));
    EXPECT_TRUE(browser.lastLoad().failed());
    EXPECT_EQ(browser.lastLoad().error, portal::PageLoad::Error::Network);
    const QList<SimRequest> once = postsOf("once");
    ASSERT_EQ(once.size(), 1);
    EXPECT_FALSE(once.first().reused);
    EXPECT_EQ(once.first().note, QStringLiteral("sent-then-drop-kept"));
}

} // namespace
