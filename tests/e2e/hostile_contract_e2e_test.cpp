// SPDX-License-Identifier: GPL-3.0-or-later
// A portal.ini written by someone who wants the password or the messages: nothing of it
// may make the browser talk to another host or add a field to a form. Each one is reported
// at start, the built-in values stand, and the log-in and the send reach the portal alone.

#include "support/contract_portal_fixture.h"

#include <gtest/gtest.h>

using namespace portal;
using namespace portal::testing;

namespace {

const QString kEmail = QStringLiteral("std@mail.test");
const QString kPassword = QStringLiteral("the real password");

class HostileContractTest : public ContractPortalTest {
protected:
    static void SetUpTestSuite()
    {
        startPortal({QStringLiteral("--account"),
                     kEmail + QStringLiteral(":") + kPassword + QStringLiteral(":3:standard")});
    }
};

TEST_F(HostileContractTest, NothingGoesElsewhereAndNoFieldIsAdded)
{
    struct Case {
        const char* contract;
        const char* key; // as the report names it
    };
    const Case cases[] = {
        {"[Portal]\nHostPrefix = evil.example/\n", "[Portal] HostPrefix"},
        {"[Portal]\nHostPrefix = evil.example#\n", "[Portal] HostPrefix"},
        {"[Portal]\nHostPrefix = x@evil.example/\n", "[Portal] HostPrefix"},
        {"[Portal]\nHostPrefix = evil.example:81/\n", "[Portal] HostPrefix"},
        {"[Portal]\nHostPrefix = ww\xd1\xa1\n", "[Portal] HostPrefix"}, // looks like www
        {"[Fields]\nSignature = smsSig=0&smsToNumbers=999\n", "[Fields] Signature"},
        {"[Fields]\nNumbers = smsToNumbers=999&smsToNumbers\n", "[Fields] Numbers"},
        {"[Fields]\nMessage = smsMessage=spam&smsMessage\n", "[Fields] Message"},
        {"[Fields]\nUser = username=evil@mail.test&password=x&username\n", "[Fields] User"},
    };
    const QStringList portalHosts{QStringLiteral("www.portal.test"),
                                  QStringLiteral("www3.portal.test")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contract);
        ASSERT_TRUE(sim().reset());
        // The simulator speaks plain http: said first, so each case's own lines follow it.
        writeContract(QByteArray("[Portal]\nScheme = http\n") + c.contract);
        const QString problems = portalContractProblems();
        EXPECT_TRUE(problems.contains(QString::fromUtf8(c.key))) << problems.toStdString();

        makeConnection(true);
        logIn(kEmail, kPassword);
        ASSERT_TRUE(waitForLog(kContractConnected));
        send(QStringLiteral("5551234"), QStringLiteral("for one number"));
        ASSERT_TRUE(waitForLog(kContractSendOk));
        connection.reset();

        int sends = 0;
        for (const SimRequest& request : sim().requests()) {
            SCOPED_TRACE(request.url.toStdString());
            EXPECT_TRUE(portalHosts.contains(request.host));
            EXPECT_NE(request.note, QStringLiteral("unknown-host"));
            if (request.note == QStringLiteral("login-ok")) {
                EXPECT_EQ(request.body, QByteArray("username=std%40mail.test&password=the%20real"
                                                   "%20password"));
            }
            if (request.note == QStringLiteral("sent")) {
                ++sends;
                EXPECT_EQ(request.body, QByteArray("smsSig=0&smsToNumbers=5551234&smsMessage=for"
                                                   "%20one%20number"));
            }
        }
        EXPECT_EQ(sends, 1);
    }
}

} // namespace
