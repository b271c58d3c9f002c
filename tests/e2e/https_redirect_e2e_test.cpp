// SPDX-License-Identifier: GPL-3.0-or-later
// With Scheme = https, a log-in answered by a redirect to http (or to another host) is not
// followed: a 307 or 308 would post the password again, in clear or to a stranger, and
// even a 302 would carry the session's cookie in clear. The browser blocks it, the load
// completes as Blocked, and nothing of the session reaches the simulator outside a tunnel
// to a portal host.

#include "support/contract_portal_fixture.h"
#include "support/event_wait.h"

#include <gtest/gtest.h>

using namespace portal;
using namespace portal::testing;

namespace {

const QString kEmail = QStringLiteral("std@mail.test");
const QString kPassword = QStringLiteral("only over tls");

class HttpsRedirectTest : public ContractPortalTest {
protected:
    static void SetUpTestSuite()
    {
        startPortal({QStringLiteral("--account"),
                     kEmail + QStringLiteral(":") + kPassword + QStringLiteral(":3:standard"),
                     QStringLiteral("--login-redirect"),
                     QStringLiteral("http://www.portal.test/session.asp")},
                    Tls::Trusted);
    }

    // Waits until the simulator has heard nothing new for a while: the connection may try
    // the log-in again after a failed one.
    void waitUntilQuiet()
    {
        qsizetype seen = -1;
        for (int round = 0; round < 40; ++round) {
            const qsizetype now = sim().requests().size();
            if (now == seen)
                return;
            seen = now;
            test::spin(1500);
        }
    }
};

TEST_F(HttpsRedirectTest, ALogInSentToHttpOrAnotherHostIsBlockedAndNothingGoesInClear)
{
    struct Case {
        const char* status;
        const char* target;
    };
    const Case cases[] = {
        {"307", "http://www.portal.test/session.asp"},
        {"308", "http://www.portal.test/session.asp"},
        {"302", "http://www.portal.test/members/contacts/contacts.asp"},
        {"307", "https://evil.example/session.asp"},
        {"307", "https://www.portal.test.evil.example/session.asp"},
    };
    writeContract("[Portal]\nScheme = https\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.status) + " " + c.target);
        ASSERT_TRUE(sim().reset());
        ASSERT_TRUE(
            sim().setFault(QStringLiteral("loginRedirect=%1&loginRedirectStatus=%2")
                               .arg(QString::fromLatin1(c.target), QString::fromLatin1(c.status))));
        makeConnection();
        view->logins.clear();
        QList<PageLoad::Error> ends;
        const QMetaObject::Connection watch =
            QObject::connect(&browser, &Browser::documentComplete, &browser,
                             [this, &ends] { ends << browser.lastLoad().error; });
        logIn(kEmail, kPassword);
        ASSERT_TRUE(
            test::waitUntil([&] { return ends.contains(PageLoad::Error::Blocked); }, 60000));
        waitUntilQuiet();
        QObject::disconnect(watch);
        connection.reset();
        EXPECT_FALSE(log.contains(kContractConnected));
        // An outcome of its own, told once: the log-in is not tried again.
        EXPECT_EQ(view->logins,
                  (QList<LoginOutcome>{{LoginOutcome::Kind::SentElsewhere,
                                        QStringLiteral("the portal sent the log-in elsewhere")}}));

        const QList<SimRequest> requests = sim().requests();
        int redirected = 0;
        for (const SimRequest& request : requests) {
            SCOPED_TRACE(request.method.toStdString() + " " + request.url.toStdString());
            EXPECT_TRUE(request.url.startsWith(QStringLiteral("https://")));
            EXPECT_FALSE(request.url.contains(QStringLiteral("evil")));
            EXPECT_NE(request.note, QStringLiteral("login-ok"));
            if (request.note.startsWith(QStringLiteral("login-redirect-")))
                ++redirected;
        }
        EXPECT_EQ(redirected, 1);
    }
}

} // namespace
