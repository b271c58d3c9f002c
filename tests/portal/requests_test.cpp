// SPDX-License-Identifier: GPL-3.0-or-later
#include "portal/portal_origins.h"
#include "portal/requests.h"

#include <gtest/gtest.h>

using namespace portal;

// Checks what is sent to the portal and where it may go. Values are percent-encoded and joined
// into the log-in, send and priming bodies; portalUrl builds an address from domain, server
// suffix, path and contract; and PortalOrigins decides whether a given address belongs to the
// portal. The bodies are compared byte for byte, so field order and the fixed fields are part of
// what is checked.
TEST(FormEncoding, ValuesTravelPercentEncoded)
{
    struct Case {
        QString value;
        QByteArray encoded;
    };
    // Text is first brought to single Windows-1252 bytes: é becomes E9 and the euro sign 80, not
    // their UTF-8 forms. A character without such a byte becomes "?", sent as %3F. A space is %20
    // rather than a plus sign, and of the punctuation tried, * - . _ stay as they are while ~ and
    // ! are encoded.
    const Case cases[] = {
        {QStringLiteral(""), ""},
        {QStringLiteral("Hello world 42"), "Hello%20world%2042"},
        {QStringLiteral("a&b=c+d%e"), "a%26b%3Dc%2Bd%25e"},
        {QStringLiteral("*-._~!"), "*-._%7E%21"},
        {QStringLiteral("user@mail.example"), "user%40mail.example"},
        {QString::fromUtf8("caf\xc3\xa9 \xe2\x82\xac"), "caf%E9%20%80"},
        {QString::fromUtf8("\xe4\xb8\xad"), "%3F"},
        {QStringLiteral("line\r\nbreak"), "line%0D%0Abreak"},
        {QStringLiteral("Enter number here"), "Enter%20number%20here"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(encodeFormValue(c.value), c.encoded) << c.value.toStdString();
}

TEST(FormEncoding, Bodies)
{
    EXPECT_EQ(loginBody(QStringLiteral("me@x.test"), QStringLiteral("p&w=1")),
              QByteArray("username=me%40x.test&password=p%26w%3D1"));
    // Empty values keep their field names, so the body has the same shape whatever was typed.
    EXPECT_EQ(loginBody(QString(), QString()), QByteArray("username=&password="));
    // The plus sign must travel as %2B, because form decoding reads a bare one as a space.
    EXPECT_EQ(sendBody(QStringLiteral("+49 170"), QStringLiteral("Are you at home?")),
              QByteArray("smsSig=0&smsToNumbers=%2B49%20170&smsMessage=Are%20you%20at%20home%3F"));
    EXPECT_EQ(sendBody(QString(), QString()), QByteArray("smsSig=0&smsToNumbers=&smsMessage="));
    EXPECT_EQ(sendBody(QStringLiteral("Enter number here"), QStringLiteral("hi")),
              QByteArray("smsSig=0&smsToNumbers=Enter%20number%20here&smsMessage=hi"));
    EXPECT_EQ(primingBody(), QByteArray("smsToNumbers=123"));
}

TEST(PortalUrl, SuffixNamesTheServer)
{
    const QString d = QStringLiteral("portal.test");
    // An empty suffix gives plain www; otherwise the suffix follows the prefix directly, as in
    // www8.
    EXPECT_EQ(portalUrl(d, QString(), kLoginPath),
              QStringLiteral("https://www.portal.test/session.asp"));
    EXPECT_EQ(portalUrl(d, QStringLiteral("8"), kStandardSendPath),
              QStringLiteral("https://www8.portal.test/sms/ssms.asp"));
    // This path brings its own query, whose "?" and "=" must not be encoded.
    EXPECT_EQ(portalUrl(d, QStringLiteral("3"), kExpressSwitchPath),
              QStringLiteral("https://www3.portal.test/members/smsmode.asp?mode=xpress"));
}

TEST(PortalUrl, NoAddressWhenThePiecesWouldLeadToAnotherHost)
{
    // A prefix or domain that is not plain labels makes no address at all, so nothing can
    // be posted to the host it would name.
    struct Case {
        const char* prefix;
        const char* domain;
    };
    const Case cases[] = {
        {"evil.example/", "portal.test"},   {"evil.example#", "portal.test"},
        {"x@evil.example/", "portal.test"}, {"evil.example:81/", "portal.test"},
        {"evil.example?", "portal.test"},   {"www", "portal.test@evil.example"},
        {"www", "portal.test:81"},          {"www", "portal.test/x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.prefix) + " " + c.domain);
        PortalContract contract;
        contract.hostPrefix = QString::fromUtf8(c.prefix);
        EXPECT_EQ(portalUrl(QString::fromUtf8(c.domain), QString(), kLoginPath, contract),
                  QString());
    }
}

TEST(PortalOrigins, OnlyTheSchemeAndTheExactPortalHosts)
{
    PortalContract contract;
    contract.scheme = QStringLiteral("https");
    const PortalOrigins origins = portalOrigins(QStringLiteral("portal.test"), contract);
    // Nine hosts fit plain www and its numbered servers: below, www8 is allowed and www9 is not.
    EXPECT_EQ(origins.hosts.size(), 9);
    struct Case {
        const char* url;
        bool allowed;
    };
    // Comparison is by whole host name, so neither a longer name that starts with the portal's nor
    // the bare domain will do. A user name or a port makes an address fail even on the right host.
    const Case cases[] = {
        {"https://www.portal.test/session.asp", true},
        {"https://www8.portal.test/sms/ssms.asp", true},
        {"https://WWW3.Portal.Test/x", true},          // host names have no case
        {"http://www.portal.test/session.asp", false}, // never in clear with https
        {"https://www9.portal.test/", false},          // not one of the servers
        {"https://www.portal.test.evil.example/", false},
        {"https://evil.example/www.portal.test", false},
        {"https://www.portal.test@evil.example/", false},
        {"https://user@www.portal.test/", false},
        {"https://www.portal.test:8443/", false},
        {"https://portal.test/", false},
        {"https://ww\u0461.portal.test/", false},   // a look-alike of "www" (Cyrillic omega)
        {"https://xn--ww-gpc.portal.test/", false}, // the same, spelled out
        {"ftp://www.portal.test/", false},
        {"file:///etc/passwd", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(origins.allows(QUrl(QString::fromUtf8(c.url))), c.allowed) << c.url;
    // With no hosts listed nothing is allowed, so an unset object refuses rather than admits.
    EXPECT_FALSE(PortalOrigins{}.allows(QUrl(QStringLiteral("https://www.portal.test/"))));
}

TEST(FormEncoding, SignatureValueAndPrimingNumberAreEncodedLikeAnyValue)
{
    // Whatever they hold, they stay one value each: no second number can ride along.
    PortalContract contract;
    // The signature is a whole name=value pair. The first "=" stays as the separator and the rest
    // is encoded, turning "0&smsToNumbers=999" into 0%26smsToNumbers%3D999.
    contract.signature = QStringLiteral("smsSig=0&smsToNumbers=999");
    contract.primingNumber = QStringLiteral("123&smsMessage=x");
    EXPECT_EQ(sendBody(QStringLiteral("5"), QStringLiteral("m"), contract),
              QByteArray("smsSig=0%26smsToNumbers%3D999&smsToNumbers=5&smsMessage=m"));
    EXPECT_EQ(primingBody(contract), QByteArray("smsToNumbers=123%26smsMessage%3Dx"));
}
