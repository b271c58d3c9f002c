// SPDX-License-Identifier: GPL-3.0-or-later
#include "portal/sign_in_page.h"

#include <gtest/gtest.h>

using namespace portal;

// Checks isSignInPage, which tells from a page's address and text whether the portal has dropped
// the user back to signing in. Without a marker in the contract the address decides: the scheme
// and host must be the portal's and the path must not be one of its account pages. With a marker,
// the text alone decides.
TEST(SignInPage, AnAddressOnThePortalThatIsNoAccountPage)
{
    const QString domain = QStringLiteral("portal.test");
    struct Case {
        const char* location;
        bool signIn;
    };
    // An unknown path on a portal host counts as signing in, even "/", while a foreign host does
    // not, even with /login.asp. The server number must match exactly: www3 is a portal host,
    // www03 is not.
    const Case cases[] = {
        {"https://www.portal.test/login.asp?expired=1", true},
        {"https://www3.portal.test/login.asp", true},
        {"https://WWW3.Portal.Test/login.asp", true},
        {"https://www.portal.test/session.asp", true},
        {"https://www.portal.test/", true},
        {"https://www3.portal.test/sms/ssms.asp", false},
        {"https://www3.portal.test/sms/xsms.asp", false},
        {"https://www3.portal.test/sms/inbox.asp", false},
        {"https://www3.portal.test/sms/outbox.asp", false},
        {"https://www3.portal.test/members/smsmode.asp?mode=xpress", false},
        {"https://www3.portal.test/members/contacts/contacts.asp", false},
        {"https://www9.portal.test/login.asp", false},
        {"https://www03.portal.test/login.asp", false},
        {"https://www.other.test/login.asp", false},
        {"https://www.portal.test.other/login.asp", false},
        {"http://www.portal.test/login.asp", false}, // in clear: not the contract's scheme
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        // The text is the same in all rows, so the differing results come from the address.
        EXPECT_EQ(isSignInPage(QString::fromLatin1(c.location), QStringLiteral("Sign in"), domain),
                  c.signIn);
    }

    // The contract's own hosts and paths decide.
    PortalContract moved;
    moved.scheme = QStringLiteral("https");
    moved.hostPrefix = QStringLiteral("sms");
    // Once /login.asp is this contract's inbox it is an account page, though the default contract
    // takes the same path for a sign-in page.
    moved.inboxPath = QStringLiteral("/login.asp");
    EXPECT_FALSE(
        isSignInPage(QStringLiteral("https://sms2.portal.test/login.asp"), {}, domain, moved));
    EXPECT_TRUE(isSignInPage(QStringLiteral("https://sms2.portal.test/signin"), {}, domain, moved));
}

TEST(SignInPage, TheContractsMarkerAloneWhereItNamesOne)
{
    PortalContract contract;
    contract.signedOut = QStringLiteral("Your session has ended");
    const QString sendPage = QStringLiteral("https://www3.portal.test/sms/xsms.asp");
    const QString away = QStringLiteral("https://www.portal.test/login.asp");
    // The marker is found inside a longer text, here before a full stop, and it overrules an
    // address that is an account page.
    EXPECT_TRUE(isSignInPage(sendPage, QStringLiteral("Your session has ended."),
                             QStringLiteral("portal.test"), contract));
    EXPECT_FALSE(
        isSignInPage(away, QStringLiteral("Sign in"), QStringLiteral("portal.test"), contract));
    // The marker is matched with its case, and the log-in address does not make up for the miss.
    EXPECT_FALSE(isSignInPage(away, QStringLiteral("your session has ended"),
                              QStringLiteral("portal.test"), contract));
}
