#include "portal/requests.h"

#include <gtest/gtest.h>

using namespace portal;

TEST(FormEncoding, ValuesTravelPercentEncoded)
{
    struct Case {
        QString value;
        QByteArray encoded;
    };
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
    EXPECT_EQ(loginBody(QString(), QString()), QByteArray("username=&password="));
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
    EXPECT_EQ(portalUrl(d, QString(), kLoginPath),
              QStringLiteral("http://www.portal.test/session.asp"));
    EXPECT_EQ(portalUrl(d, QStringLiteral("8"), kStandardSendPath),
              QStringLiteral("http://www8.portal.test/sms/ssms.asp"));
    EXPECT_EQ(portalUrl(d, QStringLiteral("3"), kExpressSwitchPath),
              QStringLiteral("http://www3.portal.test/members/smsmode.asp?mode=xpress"));
}
