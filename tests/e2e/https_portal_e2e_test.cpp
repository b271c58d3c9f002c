// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/contract_portal_fixture.h"

#include <gtest/gtest.h>

using namespace portal;
using namespace portal::testing;

namespace {

const QString kEmail = QStringLiteral("std@mail.test");
const QString kPassword = QStringLiteral("tls-only secret");

// A portal on https whose certificate the run's own authority signed; the browser trusts
// that authority only through this program's temporary HOME.
class HttpsPortalTest : public ContractPortalTest {
protected:
    static void SetUpTestSuite()
    {
        startPortal({QStringLiteral("--account"),
                     kEmail + QStringLiteral(":") + kPassword + QStringLiteral(":3:standard")},
                    Tls::Trusted);
    }
};

TEST_F(HttpsPortalTest, LogInAndSendGoOnlyOverTls)
{
    writeContract("[Portal]\nScheme = https\n");
    makeConnection();
    logIn(kEmail, kPassword);
    ASSERT_TRUE(waitForLog(kContractConnected));
    EXPECT_TRUE(connection->readyForSend());
    EXPECT_EQ(connection->serverSuffix(), QStringLiteral("3"));

    send(QStringLiteral("5551234"), QStringLiteral("over TLS"));
    ASSERT_TRUE(waitForLog(kContractSendOk));
    EXPECT_TRUE(log.contains(QStringLiteral("history 5551234|over TLS|ok")));

    // Every request arrived inside a tunnel; the password reached the portal once, by the
    // log-in over https, and never in clear.
    const QList<SimRequest> requests = sim().requests();
    int logIns = 0;
    int sends = 0;
    for (const SimRequest& request : requests) {
        SCOPED_TRACE(request.url.toStdString());
        EXPECT_TRUE(request.url.startsWith(QStringLiteral("https://")));
        if (request.method == QStringLiteral("CONNECT")) {
            EXPECT_EQ(request.note, QStringLiteral("tunnel"));
        }
        if (request.note == QStringLiteral("login-ok")) {
            ++logIns;
            EXPECT_EQ(request.url, QStringLiteral("https://www.portal.test/session.asp"));
        }
        if (request.note == QStringLiteral("sent")) {
            ++sends;
            EXPECT_EQ(request.url, QStringLiteral("https://www3.portal.test/sms/ssms.asp"));
        }
    }
    EXPECT_EQ(logIns, 1);
    EXPECT_EQ(sends, 1);
}

} // namespace
