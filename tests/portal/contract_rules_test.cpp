// SPDX-License-Identifier: GPL-3.0-or-later
#include "connection_fakes.h"

#include "portal/connection.h"
#include "portal/credentials.h"
#include "portal/landing.h"
#include "portal/mailbox_cleaning.h"
#include "portal/requests.h"
#include "portal/send_outcome.h"

#include <gtest/gtest.h>

#include <utility>

using namespace portal;
using namespace portal::testing;

namespace {

// Runs one made-up PortalContract first through the free functions that build addresses and
// bodies, recognise a landing, judge a reply and trim a mailbox page, then through a whole
// Connection on a scripted browser. In the connection tests the browser, the history and the
// recorder share one CallLog. A test answers the pending page load with browser.complete and then
// reads from the log what the connection asked for next. Since requests() empties that log, a
// check with log.contains has to come before the next requests() call.
const QString kDomain = QStringLiteral("portal.test");

// A portal that moved everything: what portal.ini would say for it.
PortalContract movedPortal()
{
    PortalContract c;
    c.scheme = QStringLiteral("https");
    c.hostPrefix = QStringLiteral("sms");
    // Both ends count: sms10 and sms12 are accepted as landings below, sms9 and sms13 are not.
    c.firstServer = 10;
    c.lastServer = 12;
    c.loginPath = QStringLiteral("/auth/in");
    c.standardSendPath = QStringLiteral("/send/std");
    c.expressSendPath = QStringLiteral("/send/fast");
    c.inboxPath = QStringLiteral("/box/in");
    c.outboxPath = QStringLiteral("/box/out");
    // The query is part of the path, so portalUrl has to leave the question mark unescaped.
    c.expressSwitchPath = QStringLiteral("/mode?to=fast");
    c.standardLandingPath = QStringLiteral("/home/std");
    c.expressLandingPath = QStringLiteral("/home/fast");
    c.userField = QStringLiteral("login");
    c.passwordField = QStringLiteral("secret");
    // A whole name=value pair, unlike the field names around it: sendBody puts it in front as it
    // stands, and its "=" is not encoded.
    c.signature = QStringLiteral("sig=7");
    c.numbersField = QStringLiteral("to");
    c.messageField = QStringLiteral("text");
    c.primingNumber = QStringLiteral("999");
    c.loginAccepted = QStringLiteral("Welcome aboard");
    c.sendFormReady = QStringLiteral("Compose:");
    c.expressReady = QStringLiteral("Fast lane open");
    // Stands directly before the number in a reply that confirms a send: with 555, judgeSend finds
    // "to #555" in "Delivered to #555".
    c.sentPrefix = QStringLiteral("to #");
    c.headerLines = 2;
    c.footerLines = 1;
    return c;
}

TEST(ContractRules, AddressesAndBodiesComeFromTheContract)
{
    const PortalContract moved = movedPortal();
    // An empty server suffix leaves the bare prefix, so the host is "sms" and the domain; with
    // "12" it becomes "sms12".
    EXPECT_EQ(portalUrl(kDomain, QString(), moved.loginPath, moved),
              QStringLiteral("https://sms.portal.test/auth/in"));
    EXPECT_EQ(portalUrl(kDomain, QStringLiteral("12"), moved.expressSwitchPath, moved),
              QStringLiteral("https://sms12.portal.test/mode?to=fast"));
    // Values are percent-encoded before they are joined. A raw "&" in the password "p&w" would end
    // the field there and start another.
    EXPECT_EQ(loginBody(QStringLiteral("me@x.test"), QStringLiteral("p&w"), moved),
              QByteArray("login=me%40x.test&secret=p%26w"));
    // A plus sign in a form body reads as a space, so the number's own plus must go out as %2B;
    // spaces are written %20.
    EXPECT_EQ(sendBody(QStringLiteral("+1 2"), QStringLiteral("hi there"), moved),
              QByteArray("sig=7&to=%2B1%202&text=hi%20there"));
    EXPECT_EQ(primingBody(moved), QByteArray("to=999"));

    // A portal without a signature field gets no empty pair in front.
    PortalContract unsigned_ = moved;
    unsigned_.signature.clear();
    EXPECT_EQ(sendBody(QStringLiteral("5"), QStringLiteral("x"), unsigned_),
              QByteArray("to=5&text=x"));
}

TEST(ContractRules, LandingIsRecognisedOnlyOnTheContractsHostsPathsAndScheme)
{
    const PortalContract moved = movedPortal();
    struct Case {
        const char* location;
        // No value means the address is no landing. An empty string in the pair is something else:
        // a valid landing on the host without a number.
        std::optional<std::pair<QString, SendFamily>> landing;
    };
    const Case cases[] = {
        {"https://sms.portal.test/home/std", std::pair{QString(), SendFamily::Standard}},
        {"https://sms10.portal.test/home/fast",
         std::pair{QStringLiteral("10"), SendFamily::Express}},
        {"https://sms12.portal.test/home/std",
         std::pair{QStringLiteral("12"), SendFamily::Standard}},
        // Outside the server range, another prefix, plain http, the old paths, a number
        // written differently.
        {"https://sms9.portal.test/home/std", std::nullopt},
        {"https://sms13.portal.test/home/std", std::nullopt},
        {"https://sms010.portal.test/home/std", std::nullopt},
        {"https://www10.portal.test/home/std", std::nullopt},
        {"http://sms10.portal.test/home/std", std::nullopt},
        {"https://sms10.portal.test/members/contacts/contacts.asp", std::nullopt},
        {"https://sms10.portal.test/home/std?x", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        const std::optional<Landing> found =
            recognizeLanding(QString::fromLatin1(c.location), kDomain, moved);
        // Stops the test on a mismatch, so that past this line a found landing implies an expected
        // one and both can be dereferenced.
        ASSERT_EQ(found.has_value(), c.landing.has_value());
        if (found) {
            EXPECT_EQ(found->serverSuffix, c.landing->first);
            EXPECT_EQ(found->family, c.landing->second);
        }
    }
}

TEST(ContractRules, SentPrefixAndMailboxFrameComeFromTheContract)
{
    const PortalContract moved = movedPortal();
    const QString number = QStringLiteral("555");
    EXPECT_EQ(judgeSend(QStringLiteral("Delivered to #555"), number, QStringLiteral("m"),
                        moved.sentPrefix),
              SendOutcome::Ok);
    // The number alone is not enough: 555 is in this reply, but "to #" does not precede it.
    EXPECT_EQ(
        judgeSend(QStringLiteral("sent to +555"), number, QStringLiteral("m"), moved.sentPrefix),
        SendOutcome::Failed);

    const QStringList page{"head", "head", "a", "", " ", "b", "foot"};
    // Two lines go from the top and one from the bottom, leaving "a", "", " ", "b". The empty line
    // and the one-blank line between the messages then become a single separator.
    EXPECT_EQ(cleanMailboxLines(page, moved.headerLines, moved.footerLines),
              (QStringList{"a", mailboxSeparator(), "b"}));
    // With no frame to cut, the head and foot lines stay, and the run of blank lines is still
    // reduced to one separator.
    EXPECT_EQ(cleanMailboxLines(page, 0, 0),
              (QStringList{"head", "head", "a", mailboxSeparator(), "b", "foot"}));
}

// The connection with a moved portal: every request and every judgement follows the
// contract, and the built-in markers no longer count.
class MovedPortalConnection : public ::testing::Test {
protected:
    QStringList requests()
    {
        QStringList out;
        // Takes the entries out and leaves the log empty, so each call returns only the requests
        // made since the last one. Entries of other kinds are dropped along with them.
        for (const QString& call : std::exchange(log, {})) {
            // "post" has no blank after it so that "post-once" entries match too.
            if (call.startsWith(QStringLiteral("post")) || call.startsWith(QStringLiteral("load ")))
                out << call;
        }
        return out;
    }
    void send() { connection.send(QStringLiteral("5551234"), QStringLiteral("See you")); }

    const Credentials credentials{QStringLiteral("me@x.test"), QStringLiteral("pw")};
    // Members are built in the order declared: the fakes need the log, the connection needs the
    // fakes, and the recorder needs the connection. Moving one up would hand it an object not yet
    // constructed.
    CallLog log;
    ScriptedBrowser browser{log};
    RecordingHistory history{log};
    Connection connection{browser, history, kDomain, movedPortal()};
    ConnectionRecorder recorder{connection, log};
};

TEST_F(MovedPortalConnection, StandardFamilySendsAndShowsTheMailbox)
{
    connection.start(credentials);
    EXPECT_EQ(requests(),
              QStringList{"post https://sms.portal.test/auth/in login=me%40x.test&secret=pw"});

    // The old marker at the old landing is a refused log-in now.
    browser.complete(QStringLiteral("go ahead"),
                     QStringLiteral("http://www3.portal.test/members/contacts/contacts.asp"));
    EXPECT_TRUE(log.contains(QStringLiteral("loginRetried")));
    // Called only to empty the log, so that the next check sees nothing of the retry.
    requests();

    browser.complete(QStringLiteral("Welcome aboard"),
                     QStringLiteral("https://sms11.portal.test/home/std"));
    // The landing's host decides where the session goes on: from here the requests go to sms11,
    // beginning with the priming post that fetches the send form.
    EXPECT_EQ(requests(), QStringList{"post https://sms11.portal.test/send/std to=999"});
    // Nor is the old send form's marker the send form.
    browser.complete(QStringLiteral("type your message."));
    EXPECT_TRUE(log.contains(QStringLiteral("loginEnded portal changed at send-form")));
    EXPECT_EQ(connection.step(), Step::SignedOut);

    // Takes no credentials; those given to start serve again.
    connection.logIn();
    browser.complete(QStringLiteral("Welcome aboard"),
                     QStringLiteral("https://sms11.portal.test/home/std"));
    browser.complete(QStringLiteral("Compose:"));
    EXPECT_EQ(connection.step(), Step::Ready);
    requests();

    send();
    // The message goes out as "post-once", while the log-in and the priming requests are plain
    // "post".
    EXPECT_EQ(requests(), QStringList{"post-once https://sms11.portal.test/send/std "
                                      "sig=7&to=5551234&text=See%20you"});
    browser.complete(QStringLiteral("Delivered to #5551234"));
    EXPECT_TRUE(log.contains(QStringLiteral("history 5551234|See you|ok")));
    // After a standard send the connection primes again by itself, and "Compose:" answers that
    // request before the mailbox is opened.
    EXPECT_EQ(requests(), QStringList{"post https://sms11.portal.test/send/std to=999"});
    browser.complete(QStringLiteral("Compose:"));

    EXPECT_TRUE(connection.openMailbox(MailboxKind::SentFolder));
    EXPECT_EQ(requests(), QStringList{"load https://sms11.portal.test/box/out"});
    const QString page = QStringLiteral("h1\r\nh2\r\nTo 5551234\r\nSee you\r\nfooter\r\n");
    browser.complete(page);
    // The recorder gets the page untrimmed, with its header and footer lines still on it.
    EXPECT_EQ(recorder.mailboxTexts, QStringList{page});
    EXPECT_EQ(requests(), QStringList{"load https://sms11.portal.test/mode?to=fast"});
    // A page without the contract's express marker does not end the wait; the next page, which has
    // it, makes the connection ready.
    browser.complete(QStringLiteral("message the world"));
    EXPECT_EQ(connection.step(), Step::Waiting);
    browser.complete(QStringLiteral("Fast lane open"));
    EXPECT_EQ(connection.step(), Step::Ready);
}

TEST_F(MovedPortalConnection, ExpressFamilySendsOnItsOwnPath)
{
    connection.start(credentials);
    // The landing page itself carries the express marker, so one load leads to Ready with no
    // priming post in between.
    browser.complete(QStringLiteral("Welcome aboard, Fast lane open"),
                     QStringLiteral("https://sms.portal.test/home/fast"));
    EXPECT_EQ(connection.step(), Step::Ready);
    EXPECT_EQ(connection.serverSuffix(), QString());
    requests();

    send();
    EXPECT_EQ(requests(), QStringList{"post-once https://sms.portal.test/send/fast "
                                      "sig=7&to=5551234&text=See%20you"});
    // The built-in "+" is not the moved portal's word for sent.
    browser.complete(QStringLiteral("+5551234"));
    EXPECT_TRUE(log.contains(QStringLiteral("history 5551234|See you|failed")));
    // A failed send leaves the connection usable: the second message follows at once, without a
    // new log-in or another page.
    send();
    browser.complete(QStringLiteral("Delivered to #5551234"));
    EXPECT_TRUE(log.contains(QStringLiteral("history 5551234|See you|ok")));
}

} // namespace
