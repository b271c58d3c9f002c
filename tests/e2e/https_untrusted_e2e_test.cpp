// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/contract_portal_fixture.h"

#include <gtest/gtest.h>

using namespace portal;
using namespace portal::testing;

namespace {

const QString kEmail = QStringLiteral("std@mail.test");
const QString kPassword = QStringLiteral("never in clear");

// A portal on https whose certificate nobody trusts: the browser's HOME holds an empty
// NSS database, so the run's authority is unknown to it.
class UntrustedHttpsPortalTest : public ContractPortalTest {
protected:
    static void SetUpTestSuite()
    {
        startPortal({QStringLiteral("--account"),
                     kEmail + QStringLiteral(":") + kPassword + QStringLiteral(":3:standard")},
                    Tls::Untrusted);
    }
};

TEST_F(UntrustedHttpsPortalTest, CertificateIsRefusedAndNothingIsPostedOrSentInClear)
{
    writeContract("[Portal]\nScheme = https\n");
    makeConnection();
    logIn(kEmail, kPassword);

    // The log-in ends at once as refused by the certificate, never as wrong credentials,
    // and is not tried again; it never reports being connected.
    ASSERT_TRUE(waitForLog(kContractCertificateRefused));
    EXPECT_FALSE(log.contains(kContractGaveUp));
    EXPECT_FALSE(log.contains(kContractConnected));
    EXPECT_TRUE(!connection->readyForSend());

    // The browser only ever asked for tunnels; no request got through one, and none
    // went anywhere over plain http.
    const QList<SimRequest> requests = sim().requests();
    ASSERT_FALSE(requests.isEmpty());
    for (const SimRequest& request : requests) {
        SCOPED_TRACE(request.url.toStdString());
        EXPECT_EQ(request.method, QStringLiteral("CONNECT"));
        EXPECT_EQ(request.note, QStringLiteral("tunnel"));
        EXPECT_TRUE(request.body.isEmpty());
    }
}

} // namespace
