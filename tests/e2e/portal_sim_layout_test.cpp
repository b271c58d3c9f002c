// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/portal_sim.h"
#include "support/test_tls.h"

#include <QElapsedTimer>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpSocket>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Writes `request` on `socket` and reads until the server closes or stops answering.
QByteArray exchangeOn(QTcpSocket& socket, const QByteArray& request)
{
    socket.write(request);
    QByteArray reply;
    QElapsedTimer clock;
    clock.start();
    // The peer closing ends the loop early, since every request sent here asks for "Connection:
    // close"; a server that keeps the connection open costs the full 15 seconds. Waiting in 200 ms
    // slices lets the state and the clock be checked again between reads.
    while (socket.state() == QAbstractSocket::ConnectedState && clock.elapsed() < 15000) {
        socket.waitForReadyRead(200);
        reply += socket.readAll();
    }
    // Bytes can still be buffered once the socket has left ConnectedState, so a last read keeps
    // the tail of the reply.
    return reply + socket.readAll();
}

// Each call opens a connection of its own to the loopback port, and the host in the request is
// never looked up, so names such as sms12.portal.test need no DNS. A failed connect gives a text
// that no "HTTP/1.1" check matches, and it shows up in the failure message.
QByteArray exchange(quint16 port, const QByteArray& request)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!socket.waitForConnected(5000))
        return "<no connection>";
    return exchangeOn(socket, request);
}

// Builds a request as a client sends it to a proxy, with the whole URL in the request line and the
// Host header taken from that URL so the two cannot differ. "Connection: close" matters because
// exchangeOn reads until the server hangs up.
QByteArray request(const QByteArray& method, const QByteArray& url, const QByteArray& body = {},
                   const QByteArray& cookie = {})
{
    QByteArray out = method + ' ' + url +
                     " HTTP/1.1\r\nHost: " + QUrl::fromEncoded(url).host().toLatin1() +
                     "\r\nConnection: close\r\n";
    // Content-Length counts the bytes of the already encoded body: "to=123" gives 6. A request
    // without a body carries neither header.
    if (!body.isEmpty()) {
        out += "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
               QByteArray::number(body.size()) + "\r\n";
    }
    if (!cookie.isEmpty())
        out += "Cookie: " + cookie + "\r\n";
    return out + "\r\n" + body;
}

// Looks only at the head of the reply, ignoring the case of the name, and returns the first match,
// or an empty array when there is none. Splitting at '\n' leaves a '\r' on each line, which
// trimmed() removes along with the space after the colon.
QByteArray headerValue(const QByteArray& reply, const QByteArray& name)
{
    for (const QByteArray& line : reply.left(reply.indexOf("\r\n\r\n")).split('\n')) {
        if (line.toLower().startsWith(name.toLower() + ':'))
            return line.mid(name.size() + 1).trimmed();
    }
    return {};
}

// The 4 is the length of the "\r\n\r\n" that ends the head.
QByteArray bodyOf(const QByteArray& reply)
{
    return reply.mid(reply.indexOf("\r\n\r\n") + 4);
}

TEST(PortalSimLayout, PagesFieldsMarkersHostsAndMailboxFrameMoveByFlag)
{
    // The third part of an account picks its server: 12 sends the first account to sms12, the last
    // one that --servers 12 allows, while 0 keeps the second on the plain sms host.
    const PortalSim sim({
        QStringLiteral("--host-prefix"),
        QStringLiteral("sms"),
        QStringLiteral("--servers"),
        QStringLiteral("12"),
        QStringLiteral("--account"),
        QStringLiteral("a@x.test:pw:12:standard"),
        QStringLiteral("--account"),
        QStringLiteral("b@x.test:pw:0:express"),
        QStringLiteral("--path"),
        QStringLiteral("login=/auth/signin.php"),
        QStringLiteral("--path"),
        QStringLiteral("standard-landing=/home/start.php"),
        QStringLiteral("--path"),
        QStringLiteral("express-landing=/fast/home.php"),
        QStringLiteral("--path"),
        QStringLiteral("standard-send=/send/std.php"),
        QStringLiteral("--path"),
        QStringLiteral("express-send=/send/fast.php"),
        QStringLiteral("--path"),
        QStringLiteral("outbox=/box/out.php"),
        QStringLiteral("--path"),
        QStringLiteral("express-switch=/prefs/mode.php?lane=fast"),
        QStringLiteral("--path"),
        QStringLiteral("registration=/join/"),
        QStringLiteral("--field"),
        QStringLiteral("user=login"),
        QStringLiteral("--field"),
        QStringLiteral("password=secret"),
        QStringLiteral("--field"),
        QStringLiteral("numbers=to"),
        QStringLiteral("--field"),
        QStringLiteral("message=text"),
        QStringLiteral("--marker"),
        QStringLiteral("login-accepted=Welcome aboard"),
        QStringLiteral("--marker"),
        QStringLiteral("send-form-ready=Compose now:"),
        QStringLiteral("--marker"),
        QStringLiteral("express-ready=Fast lane open"),
        QStringLiteral("--marker"),
        QStringLiteral("sent-prefix=Delivered to #"),
        QStringLiteral("--header-lines"),
        QStringLiteral("3"),
        QStringLiteral("--footer-lines"),
        QStringLiteral("2"),
    });
    ASSERT_TRUE(sim.isRunning());
    const quint16 port = sim.port();

    // The old address of the log-in is gone; the new one takes the renamed fields.
    EXPECT_TRUE(exchange(port, request("POST", "http://sms.portal.test/session.asp",
                                       "username=a%40x.test&password=pw"))
                    .startsWith("HTTP/1.1 404"));
    const QByteArray standard =
        exchange(port, request("POST", "http://sms.portal.test/auth/signin.php",
                               "login=a%40x.test&secret=pw"));
    // One redirect shows three settings at once: the host prefix, the account's server number and
    // the moved landing page.
    EXPECT_EQ(headerValue(standard, "Location"),
              QByteArray("http://sms12.portal.test/home/start.php"));
    // Only the name=value pair before the first ';' belongs in a Cookie header; the attributes
    // after it are for the client.
    const QByteArray cookie = headerValue(standard, "Set-Cookie").split(';').value(0);
    // With an empty cookie, request() would leave the header out and the rows below would run
    // without a session.
    ASSERT_FALSE(cookie.isEmpty());

    struct Case {
        QByteArray request;
        const char* expect;
        const char* absent;
    };
    // The second row posts a number alone and gets the compose form; the third adds the text and
    // gets the delivery line, where the number must follow the new prefix directly, with no plus
    // sign. The last row needs no cookie, as registration is open to anyone.
    const Case cases[] = {
        {request("GET", "http://sms12.portal.test/home/start.php", {}, cookie), "Welcome aboard",
         "go ahead"},
        {request("POST", "http://sms12.portal.test/send/std.php", "to=123", cookie),
         "Compose now:", "type your message."},
        {request("POST", "http://sms12.portal.test/send/std.php", "sig=0&to=555&text=hi", cookie),
         "Delivered to #555", "+555"},
        {request("GET", "http://sms.portal.test/join/"), "Create your free account", "go ahead"},
    };
    for (const Case& c : cases) {
        // Seventy bytes are enough to name the method and address in a failure without printing
        // the whole request.
        SCOPED_TRACE(c.request.left(70).toStdString());
        const QByteArray body = bodyOf(exchange(port, c.request));
        EXPECT_TRUE(body.contains(c.expect)) << body.toStdString();
        EXPECT_FALSE(body.contains(c.absent));
    }

    // The outbox frame: three lines above the messages, two below.
    const QByteArray outbox =
        bodyOf(exchange(port, request("GET", "http://sms12.portal.test/box/out.php", {}, cookie)));
    const qsizetype pre = outbox.indexOf("<pre>");
    // A missing <pre> gives -1, so the test stops here before that value is used to cut the page.
    ASSERT_GE(pre, 0) << outbox.toStdString();
    EXPECT_EQ(outbox.left(pre).count("<div>"), 3);
    EXPECT_EQ(outbox.mid(outbox.indexOf("</pre>")).count("<div>"), 2);

    // The express account lands on its page, and the switch leads back to it.
    const QByteArray express =
        exchange(port, request("POST", "http://sms.portal.test/auth/signin.php",
                               "login=b%40x.test&secret=pw"));
    EXPECT_EQ(headerValue(express, "Location"), QByteArray("http://sms.portal.test/fast/home.php"));
    const QByteArray expressCookie = headerValue(express, "Set-Cookie").split(';').value(0);
    const QByteArray landing = bodyOf(
        exchange(port, request("GET", "http://sms.portal.test/fast/home.php", {}, expressCookie)));
    EXPECT_TRUE(landing.contains("Welcome aboard"));
    EXPECT_TRUE(landing.contains("Fast lane open"));
    // The moved path includes its query, so the request has to carry "lane=fast" as well.
    EXPECT_EQ(
        headerValue(exchange(port, request("GET", "http://sms.portal.test/prefs/mode.php?lane=fast",
                                           {}, expressCookie)),
                    "Location"),
        QByteArray("http://sms.portal.test/fast/home.php"));

    // Hosts outside the prefix or the server range are not the portal's.
    for (const QByteArray& host : {QByteArray("www.portal.test"), QByteArray("sms13.portal.test"),
                                   QByteArray("sms012.portal.test")}) {
        // The three hosts fail for different reasons: a prefix that was replaced, a number one
        // past the last server, and 12 written with a leading zero. /join/ answered without a
        // cookie on the sms host above, so the 404 comes from the host and not from the page.
        EXPECT_TRUE(
            exchange(port, request("GET", "http://" + host + "/join/")).startsWith("HTTP/1.1 404"))
            << host.toStdString();
    }
}

TEST(PortalSimLayout, BadLayoutFlagsAreRefused)
{
    for (const QStringList& flags :
         {QStringList{QStringLiteral("--path"), QStringLiteral("inbox=box.php")},
          QStringList{QStringLiteral("--path"), QStringLiteral("nowhere=/x")},
          QStringList{QStringLiteral("--marker"), QStringLiteral("login-accepted=")},
          QStringList{QStringLiteral("--servers"), QStringLiteral("100")},
          QStringList{QStringLiteral("--tls-cert"), QStringLiteral("/nonexistent.pem")}}) {
        // Each set of flags gets a simulator of its own, so one refusal cannot hide another set
        // being accepted.
        const PortalSim sim(flags);
        EXPECT_FALSE(sim.isRunning()) << flags.join(QLatin1Char(' ')).toStdString();
    }
}

// https as a browser reaches it through a proxy: CONNECT, then TLS to the portal host.
class PortalSimTls : public ::testing::Test {
protected:
    TestTls tls{portalHosts(QStringLiteral("portal.test"))};

    // A tunnel to `host` through the simulator's proxy face, encrypted and verified
    // against the test authority; the CONNECT answer's first line in `answer`.
    bool openTunnel(QSslSocket& socket, quint16 port, const QByteArray& host, QByteArray& answer)
    {
        // The connection starts unencrypted, because the CONNECT exchange with the proxy comes
        // before any TLS.
        socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        if (!socket.waitForConnected(5000))
            return false;
        socket.write("CONNECT " + host + ":443 HTTP/1.1\r\nHost: " + host + ":443\r\n\r\n");
        QByteArray head;
        // In TLS the client speaks first, so reading up to the blank line cannot swallow handshake
        // bytes meant for the socket's encryption.
        while (!head.contains("\r\n\r\n") && socket.waitForReadyRead(5000))
            head += socket.readAll();
        // Set before the status is judged, so a caller can still inspect the answer of a refused
        // tunnel.
        answer = head.left(head.indexOf("\r\n"));
        if (!answer.startsWith("HTTP/1.1 200"))
            return false;
        QSslConfiguration config = socket.sslConfiguration();
        // This replaces the default authorities, so only a certificate issued by the test
        // authority passes. It has to be in place before encryption starts.
        config.setCaCertificates(QSslCertificate::fromPath(tls.caPath()));
        socket.setSslConfiguration(config);
        socket.setPeerVerifyName(QString::fromLatin1(host));
        socket.startClientEncryption();
        // Certificate errors are not ignored anywhere here, so a failed verification ends the
        // handshake and returns false.
        return socket.waitForEncrypted(10000);
    }
};

TEST_F(PortalSimTls, ConnectOpensAVerifiedTunnelWhereThePortalAnswersAsHttps)
{
    ASSERT_TRUE(tls.isValid());
    const PortalSim sim(tls.simArguments() + QStringList{QStringLiteral("--account"),
                                                         QStringLiteral("a@x.test:pw:3:standard")});
    ASSERT_TRUE(sim.isRunning());

    QSslSocket socket;
    QByteArray answer;
    ASSERT_TRUE(openTunnel(socket, sim.port(), "www.portal.test", answer))
        << answer.toStdString() << socket.errorString().toStdString();
    // Inside the tunnel the request is in origin form, as a browser sends it.
    const QByteArray body = "username=a%40x.test&password=pw";
    const QByteArray reply = exchangeOn(
        socket, "POST /session.asp HTTP/1.1\r\nHost: www.portal.test\r\n"
                "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                    QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    // The redirect keeps the https scheme of the tunnel and goes to www3, from the 3 in the
    // account.
    EXPECT_EQ(headerValue(reply, "Location"),
              QByteArray("https://www3.portal.test/members/contacts/contacts.asp"));

    const QList<SimRequest> requests = sim.requests();
    // One entry for the CONNECT and one for the POST inside it; the size is asserted first because
    // the checks below index the list.
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].method, QStringLiteral("CONNECT"));
    EXPECT_EQ(requests[0].note, QStringLiteral("tunnel"));
    // The request line held only the path, so the simulator has put the scheme and host back in
    // its record.
    EXPECT_EQ(requests[1].url, QStringLiteral("https://www.portal.test/session.asp"));
    EXPECT_EQ(requests[1].note, QStringLiteral("login-ok"));
}

TEST_F(PortalSimTls, ConnectIsRefusedWithoutACertificateOrForAStrangeHost)
{
    ASSERT_TRUE(tls.isValid());
    const PortalSim plain;
    const PortalSim secure(tls.simArguments());
    ASSERT_TRUE(plain.isRunning());
    ASSERT_TRUE(secure.isRunning());
    struct Case {
        const PortalSim& sim;
        QByteArray host;
    };
    // The first row asks for a portal host from a simulator without a certificate, the second for
    // a foreign host from one that has it, so each refusal has a single cause.
    for (const Case& c : {Case{plain, "www.portal.test"}, Case{secure, "example.org"}}) {
        QSslSocket socket;
        QByteArray answer;
        EXPECT_FALSE(openTunnel(socket, c.sim.port(), c.host, answer));
        EXPECT_TRUE(answer.startsWith("HTTP/1.1 405")) << answer.toStdString();
        // The refused CONNECT is itself recorded, and nothing comes after it.
        ASSERT_EQ(c.sim.requests().size(), 1);
        EXPECT_EQ(c.sim.requests()[0].note, QStringLiteral("tunnel-refused"));
    }
}

} // namespace
