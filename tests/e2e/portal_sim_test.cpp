#include "support/portal_sim.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

// One request on a fresh connection; everything the server sent until it closed.
QByteArray exchange(quint16 port, const QByteArray& request, int timeoutMs = 15000)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!socket.waitForConnected(5000))
        return "<no connection>";
    socket.write(request);
    QByteArray reply;
    QElapsedTimer clock;
    clock.start();
    while (socket.state() == QAbstractSocket::ConnectedState && clock.elapsed() < timeoutMs) {
        socket.waitForReadyRead(200);
        reply += socket.readAll();
    }
    return reply + socket.readAll();
}

QByteArray proxyPost(const QByteArray& url, const QByteArray& body, const QByteArray& cookie = {})
{
    QByteArray request = "POST " + url +
                         " HTTP/1.1\r\nHost: " + QUrl::fromEncoded(url).host().toLatin1() +
                         "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                         QByteArray::number(body.size()) + "\r\nConnection: close\r\n";
    if (!cookie.isEmpty())
        request += "Cookie: " + cookie + "\r\n";
    return request + "\r\n" + body;
}

QByteArray proxyGet(const QByteArray& url, const QByteArray& cookie = {})
{
    QByteArray request = "GET " + url +
                         " HTTP/1.1\r\nHost: " + QUrl::fromEncoded(url).host().toLatin1() +
                         "\r\nConnection: close\r\n";
    if (!cookie.isEmpty())
        request += "Cookie: " + cookie + "\r\n";
    return request + "\r\n";
}

QByteArray headerValue(const QByteArray& reply, const QByteArray& name)
{
    for (const QByteArray& line : reply.left(reply.indexOf("\r\n\r\n")).split('\n')) {
        if (line.toLower().startsWith(name.toLower() + ':'))
            return line.mid(name.size() + 1).trimmed();
    }
    return {};
}

// "QVSESSION=..." from a log-in reply.
QByteArray sessionCookie(const QByteArray& reply)
{
    return headerValue(reply, "Set-Cookie").split(';').value(0);
}

class PortalSimTest : public ::testing::Test {
protected:
    PortalSim sim{{QStringLiteral("--account"), QStringLiteral("std@mail.test:p:w+d:3:standard"),
                   QStringLiteral("--account"), QStringLiteral("exp@mail.test:x:0:express"),
                   QStringLiteral("--refuse-number"), QStringLiteral("999")}};

    QByteArray logIn(const QByteArray& body)
    {
        return exchange(sim.port(), proxyPost("http://www.portal.test/session.asp", body));
    }
};

TEST_F(PortalSimTest, LogInsRedirectToTheAccountsLandingWithADomainCookie)
{
    ASSERT_TRUE(sim.isRunning());
    const QByteArray standard = logIn("username=std%40mail.test&password=p%3Aw%2Bd");
    EXPECT_TRUE(standard.startsWith("HTTP/1.1 302"));
    EXPECT_EQ(headerValue(standard, "Location"),
              QByteArray("http://www3.portal.test/members/contacts/contacts.asp"));
    EXPECT_TRUE(headerValue(standard, "Set-Cookie").contains("Domain=portal.test"));

    const QByteArray express = logIn("username=EXP%40mail.test&password=x");
    EXPECT_EQ(headerValue(express, "Location"), QByteArray("http://www.portal.test/sms/xsms.asp"));

    // '+' in a form body is a space, so this password is "p:w d" and wrong.
    for (const QByteArray& body : {QByteArray("username=std%40mail.test&password=p%3Aw+d"),
                                   QByteArray("username=&password="),
                                   QByteArray("username=nobody%40mail.test&password=p")}) {
        SCOPED_TRACE(body.toStdString());
        const QByteArray refused = logIn(body);
        EXPECT_TRUE(refused.startsWith("HTTP/1.1 200"));
        EXPECT_FALSE(refused.contains("go ahead"));
        EXPECT_TRUE(headerValue(refused, "Set-Cookie").isEmpty());
    }
}

TEST_F(PortalSimTest, AccountPagesNeedTheSessionOnTheAccountsServer)
{
    const QByteArray cookie = sessionCookie(logIn("username=std%40mail.test&password=p%3Aw%2Bd"));
    ASSERT_FALSE(cookie.isEmpty());

    struct Case {
        QByteArray request;
        const char* expect;
    };
    const Case cases[] = {
        {proxyGet("http://www3.portal.test/members/contacts/contacts.asp", cookie), "go ahead"},
        {proxyPost("http://www3.portal.test/sms/ssms.asp", "smsToNumbers=123", cookie),
         "type your message."},
        {proxyGet("http://www3.portal.test/sms/xsms.asp", cookie), "message the world"},
        {proxyPost("http://www3.portal.test/sms/ssms.asp",
                   "smsSig=0&smsToNumbers=555%20%2B1&smsMessage=hi", cookie),
         "sent to +555 +1"},
        {proxyPost("http://www3.portal.test/sms/xsms.asp",
                   "smsSig=0&smsToNumbers=1+2&smsMessage=", cookie),
         "sent to +1 2"},
        {proxyGet("http://www3.portal.test/sms/outbox.asp", cookie), "To +1 2"},
        {proxyGet("http://www3.portal.test/registration/"), "Create your free account"},
        // Origin form, by Host header.
        {"GET /sms/inbox.asp HTTP/1.1\r\nHost: www3.portal.test\r\nCookie: " + cookie +
             "\r\nConnection: close\r\n\r\n",
         "Welcome to the portal."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request.left(60).toStdString());
        const QByteArray reply = exchange(sim.port(), c.request);
        EXPECT_TRUE(reply.startsWith("HTTP/1.1 200")) << reply.left(200).toStdString();
        EXPECT_TRUE(reply.contains(c.expect));
    }

    const QByteArray switched = exchange(
        sim.port(), proxyGet("http://www3.portal.test/members/smsmode.asp?mode=xpress", cookie));
    EXPECT_EQ(headerValue(switched, "Location"),
              QByteArray("http://www3.portal.test/sms/xsms.asp"));

    // No session, another account's server, a refused number or none: no markers.
    const QByteArray refusedPages[] = {
        exchange(sim.port(), proxyGet("http://www3.portal.test/sms/inbox.asp")),
        exchange(sim.port(), proxyGet("http://www5.portal.test/sms/xsms.asp", cookie)),
        exchange(sim.port(), proxyPost("http://www3.portal.test/sms/ssms.asp",
                                       "smsSig=0&smsToNumbers=999&smsMessage=x", cookie)),
        exchange(sim.port(), proxyPost("http://www3.portal.test/sms/ssms.asp",
                                       "smsSig=0&smsToNumbers=&smsMessage=x", cookie)),
    };
    for (const QByteArray& reply : refusedPages) {
        const QByteArray body = reply.mid(reply.indexOf("\r\n\r\n"));
        for (const char* marker : {"go ahead", "type your message.", "message the world", "+"})
            EXPECT_FALSE(body.contains(marker)) << marker << "\n" << reply.toStdString();
    }
}

TEST_F(PortalSimTest, LogRecordsRawBodiesAndDecodedFieldsButNotControlRequests)
{
    logIn("username=std%40mail.test&password=p%3Aw%2Bd");
    exchange(sim.port(), proxyGet("http://www1.portal.test/nothing-here?a=b"));
    ASSERT_FALSE(sim.control(QStringLiteral("/__sim/log")).isEmpty());

    const QList<SimRequest> requests = sim.requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].method, QStringLiteral("POST"));
    EXPECT_EQ(requests[0].url, QStringLiteral("http://www.portal.test/session.asp"));
    EXPECT_EQ(requests[0].body, QByteArray("username=std%40mail.test&password=p%3Aw%2Bd"));
    EXPECT_EQ(requests[0].field("username"), QByteArray("std@mail.test"));
    EXPECT_EQ(requests[0].field("password"), QByteArray("p:w+d"));
    EXPECT_EQ(requests[1].host, QStringLiteral("www1.portal.test"));
    EXPECT_EQ(requests[1].query, QStringLiteral("a=b"));
    EXPECT_EQ(requests[1].note, QStringLiteral("not-found"));

    EXPECT_TRUE(sim.reset());
    EXPECT_TRUE(sim.requests().isEmpty());
}

TEST_F(PortalSimTest, AFormPostWithoutTheFormContentTypeIsRefused)
{
    const QByteArray body = "username=std%40mail.test&password=p%3Aw%2Bd";
    const QByteArray formType = "Content-Type: application/x-www-form-urlencoded\r\n";
    struct Case {
        QByteArray header; // the Content-Type line, or none
        bool accepted;
    };
    const std::vector<Case> cases = {
        {formType, true},
        {"Content-Type: Application/X-WWW-Form-Urlencoded; charset=windows-1252\r\n", true},
        {{}, false},
        {"Content-Type: text/plain\r\n", false},
        {"Content-Type: multipart/form-data; boundary=x\r\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header.toStdString());
        QByteArray request = proxyPost("http://www.portal.test/session.asp", body);
        request.replace(formType, c.header);
        const QByteArray reply = exchange(sim.port(), request);
        EXPECT_EQ(reply.startsWith("HTTP/1.1 302"), c.accepted) << reply.left(40).toStdString();
        EXPECT_EQ(sessionCookie(reply).isEmpty(), !c.accepted);
        EXPECT_EQ(sim.requests().last().note,
                  c.accepted ? QStringLiteral("login-ok") : QStringLiteral("not-a-form"));
    }
}

TEST(PortalSimLog, IsPrivateAndMasksThePassword)
{
    // The password is masked under whatever name the portal's layout gives its field.
    for (const QByteArray& field : {QByteArray("password"), QByteArray("secret")}) {
        SCOPED_TRACE(field.toStdString());
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString logFile = dir.filePath(QStringLiteral("requests.jsonl"));
        QProcess sim;
        sim.start(QStringLiteral(QV_PORTAL_SIM),
                  {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--log"), logFile,
                   QStringLiteral("--field"),
                   QStringLiteral("password=") + QString::fromLatin1(field),
                   QStringLiteral("--account"), QStringLiteral("std@mail.test:s3cr%t:3:standard")});
        ASSERT_TRUE(sim.waitForReadyRead(30000));
        const QByteArray line = sim.readLine();
        ASSERT_TRUE(line.startsWith("listening on ")) << line.toStdString();
        const auto port = static_cast<quint16>(line.mid(13).trimmed().toUInt());

        exchange(port, proxyPost("http://www.portal.test/session.asp",
                                 "username=std%40mail.test&" + field + "=s3cr%25t"));
        exchange(port, proxyPost("http://www.portal.test/session.asp",
                                 field + "=wrong%20one&username=std%40mail.test"));
        sim.kill();
        sim.waitForFinished();

        QFile file(logFile);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray log = file.readAll();
        EXPECT_EQ(log.count("\"note\""), 2);
        EXPECT_TRUE(log.contains("std@mail.test"));
        for (const char* secret : {"s3cr", "wrong"})
            EXPECT_FALSE(log.contains(secret)) << secret;
        EXPECT_EQ(log.count("*****"), 4); // the raw body and the decoded field of each
        EXPECT_EQ(file.permissions() & ~(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                         QFileDevice::ReadUser | QFileDevice::WriteUser),
                  QFileDevice::Permissions());
    }
}

TEST_F(PortalSimTest, FaultSwitchesTakeEffectMidRunAndCountDown)
{
    const QByteArray page = proxyGet("http://www.portal.test/registration/");
    auto answersNormally = [&] {
        return exchange(sim.port(), page).contains("Create your free account");
    };
    ASSERT_TRUE(answersNormally());

    ASSERT_TRUE(sim.setFault(QStringLiteral("drop=1")));
    EXPECT_TRUE(exchange(sim.port(), page).isEmpty());
    EXPECT_TRUE(answersNormally());

    ASSERT_TRUE(sim.setFault(QStringLiteral("garbage=2")));
    for (int i = 0; i < 2; ++i) {
        const QByteArray reply = exchange(sim.port(), page);
        EXPECT_FALSE(reply.isEmpty());
        EXPECT_FALSE(reply.startsWith("HTTP/"));
    }
    EXPECT_TRUE(answersNormally());

    ASSERT_TRUE(sim.setFault(QStringLiteral("error500=-1")));
    EXPECT_TRUE(exchange(sim.port(), page).startsWith("HTTP/1.1 500"));
    EXPECT_TRUE(exchange(sim.port(), page).startsWith("HTTP/1.1 500"));
    ASSERT_TRUE(sim.setFault(QStringLiteral("clear=1")));
    EXPECT_TRUE(answersNormally());

    ASSERT_TRUE(sim.setFault(QStringLiteral("refuseLogins=1")));
    EXPECT_FALSE(logIn("username=exp%40mail.test&password=x").contains("Location"));
    EXPECT_TRUE(logIn("username=exp%40mail.test&password=x").startsWith("HTTP/1.1 302"));

    ASSERT_TRUE(sim.setFault(QStringLiteral("huge=/registration/")));
    EXPECT_GE(exchange(sim.port(), page).size(), 10 * 1024 * 1024);
    EXPECT_FALSE(sim.setFault(QStringLiteral("drop=x")));
}

TEST_F(PortalSimTest, DelayHoldsTheAnswerBack)
{
    ASSERT_TRUE(sim.setFault(QStringLiteral("delay=1500")));
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), sim.port());
    ASSERT_TRUE(socket.waitForConnected(5000));
    socket.write(proxyGet("http://www.portal.test/registration/"));
    EXPECT_FALSE(socket.waitForReadyRead(300));
    EXPECT_TRUE(socket.waitForReadyRead(15000));
}

TEST_F(PortalSimTest, GoneRefusesConnectionsUntilItComesBack)
{
    ASSERT_TRUE(sim.setFault(QStringLiteral("gone=1500")));
    QTest::qWait(200);
    EXPECT_EQ(exchange(sim.port(), proxyGet("http://www.portal.test/")),
              QByteArray("<no connection>"));
    QByteArray reply;
    for (int i = 0; i < 50 && !reply.startsWith("HTTP/1.1 200"); ++i) {
        QTest::qWait(200);
        reply = exchange(sim.port(), proxyGet("http://www.portal.test/"));
    }
    EXPECT_TRUE(reply.startsWith("HTTP/1.1 200"));
}

TEST(PortalSimCommandLine, BadAccountIsRefusedWithoutShowingIt)
{
    QProcess process;
    process.start(
        QStringLiteral(QV_PORTAL_SIM),
        {QStringLiteral("--account"), QStringLiteral("who@mail.test:Secret-Word:9:standard")});
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitCode(), 2);
    const QByteArray output = process.readAllStandardOutput() + process.readAllStandardError();
    EXPECT_FALSE(output.contains("Secret-Word"));
    EXPECT_FALSE(output.contains("who@mail.test"));
}

} // namespace
