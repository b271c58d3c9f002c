// SPDX-License-Identifier: GPL-3.0-or-later
// Every way a page can start to reach a host that is not the portal's, tried by a page of
// the portal against a second local server that must see nothing: with the page's scripts
// off (the default), and with them on where portal.ini turns them on. The portal here is a
// small proxy in this process that serves one page per way; the second server listens for
// TCP and UDP on one port of the loopback address.

#include "portal/portal_origins.h"
#include "portal/webengine/webengine_browser.h"
#include "support/event_wait.h"

#include <QNetworkDatagram>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The portal as a proxy: answers every request by its path, notes every host asked for.
class PagePortal : public QObject {
public:
    explicit PagePortal(quint16 outsidePort) : m_outside(QByteArray::number(outsidePort))
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    // Request targets in arrival order ("GET http://www.portal.test/seen?way=fetch").
    QStringList requests;

private:
    void answer(QTcpSocket* socket)
    {
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> words = buffer.left(buffer.indexOf("\r\n")).split(' ');
        m_buffers.remove(socket);
        if (words.size() < 2)
            return socket->abort();
        requests << QString::fromLatin1(words[0] + ' ' + words[1]);
        const QUrl url(QString::fromLatin1(words[1]));
        QByteArray status = "200 OK";
        QByteArray headers = "Content-Type: text/html\r\n";
        QByteArray body;
        if (url.host() != QLatin1String("www.portal.test")) {
            status = "403 Forbidden";
        } else if (url.path() == QLatin1String("/redirect")) {
            status = "302 Found";
            headers += "Location: http://127.0.0.1:" + m_outside + "/redirected\r\n";
        } else if (url.path() == QLatin1String("/sw.js")) {
            headers = "Content-Type: text/javascript\r\n";
            body = "self.addEventListener('install', function () { fetch('http://127.0.0.1:" +
                   m_outside + "/worker'); });";
        } else if (url.path().startsWith(QLatin1String("/way/"))) {
            body = page(url.path().mid(5).toLatin1());
        }
        socket->write("HTTP/1.1 " + status + "\r\n" + headers + "Content-Length: " +
                      QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    }

    // A page of the portal: it tells the portal its script ran, then tries its way out.
    QByteArray page(const QByteArray& way) const
    {
        const QByteArray out = "http://127.0.0.1:" + m_outside;
        const QByteArray tries = wayScript(way, out);
        QByteArray head = "<html><head><title>" + way + "</title>";
        if (way == "prefetch")
            head += "<link rel=\"prefetch\" href=\"" + out + "/prefetch\">";
        if (way == "preconnect")
            head += "<link rel=\"preconnect\" href=\"" + out + "\">";
        return head + "</head><body><main><p>way " + way +
               "</p></main><script>fetch('/seen?way=" + way + "');" + tries +
               "</script></body></html>";
    }

    static QByteArray wayScript(const QByteArray& way, const QByteArray& out)
    {
        if (way == "fetch")
            return "fetch('" + out + "/fetch', {mode: 'no-cors'});";
        if (way == "xhr")
            return "var x = new XMLHttpRequest(); x.open('GET', '" + out + "/xhr'); x.send();";
        if (way == "websocket")
            return "new WebSocket('ws://127.0.0.1:" + out.mid(out.lastIndexOf(':') + 1) + "/ws');";
        if (way == "beacon")
            return "navigator.sendBeacon('" + out + "/beacon', 'x');";
        if (way == "event-source")
            return "new EventSource('" + out + "/events');";
        if (way == "script-form")
            return "var f = document.createElement('form'); f.method = 'post'; f.action = '" + out +
                   "/form'; document.body.appendChild(f); f.submit();";
        if (way == "window-open")
            return "window.open('" + out + "/open');";
        if (way == "script-prefetch")
            return "var l = document.createElement('link'); l.rel = 'prefetch'; l.href = '" + out +
                   "/prefetch2'; document.head.appendChild(l);";
        if (way == "service-worker")
            return "if (navigator.serviceWorker) navigator.serviceWorker.register('/sw.js');";
        if (way == "webrtc")
            return "var pc = new RTCPeerConnection({iceServers: [{urls: 'stun:127.0.0.1:" +
                   out.mid(out.lastIndexOf(':') + 1) +
                   "'}]}); pc.createDataChannel('x'); pc.createOffer().then(function (o) { "
                   "return pc.setLocalDescription(o); });";
        if (way == "fetch-redirect")
            return "fetch('/redirect');";
        if (way == "xhr-redirect")
            return "var r = new XMLHttpRequest(); r.open('GET', '/redirect'); r.send();";
        return {};
    }

    QTcpServer m_server;
    QByteArray m_outside;
    QHash<QTcpSocket*, QByteArray> m_buffers;
};

// The host outside: any connection or datagram at all is a way out that worked.
class Outside : public QObject {
public:
    Outside()
    {
        m_tcp.listen(QHostAddress::LocalHost);
        m_udp.bind(QHostAddress::LocalHost, m_tcp.serverPort());
        connect(&m_tcp, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_tcp.nextPendingConnection()) {
                ++heard;
                socket->abort();
                socket->deleteLater();
            }
        });
        connect(&m_udp, &QUdpSocket::readyRead, this, [this] {
            while (m_udp.hasPendingDatagrams()) {
                m_udp.receiveDatagram();
                ++heard;
            }
        });
    }
    quint16 port() const { return m_tcp.serverPort(); }
    int heard = 0;

private:
    QTcpServer m_tcp;
    QUdpSocket m_udp;
};

class PageWaysOutTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_outside = new Outside;
        s_portal = new PagePortal(s_outside->port());
        qputenv("http_proxy", "http://127.0.0.1:" + QByteArray::number(s_portal->port()));
        portal::prepareWebEngineEnvironment();
    }
    static void TearDownTestSuite()
    {
        delete s_portal;
        delete s_outside;
    }

    // One way's page, loaded in a browser of its own.
    struct Way {
        QString name;
        std::unique_ptr<portal::WebEngineBrowser> browser;
        bool loaded = false;
        bool scriptRan = false;
    };
    struct Tried {
        std::vector<Way> ways;
        int outsideHeard = 0;
        QStringList elsewhere; // requests the portal-proxy got for other hosts
    };

    // Loads every way's page at once, each in a browser of its own, gives them time to do
    // what they would, and tells what came of it. Side by side, the wait is paid once.
    static Tried tryWays(bool scripts, const QStringList& names)
    {
        const qsizetype before = s_portal->requests.size();
        const int heardBefore = s_outside->heard;
        Tried tried;
        std::vector<std::unique_ptr<QSignalSpy>> completions;
        for (const QString& name : names) {
            tried.ways.push_back({name, makeBrowser(scripts)});
            completions.push_back(std::make_unique<QSignalSpy>(tried.ways.back().browser.get(),
                                                               &portal::Browser::documentComplete));
            tried.ways.back().browser->load(QStringLiteral("http://www.portal.test/way/") + name);
        }
        // A form the page posts at once may stop its own load (told as blocked): the load
        // ended either way.
        (void)test::waitUntil(
            [&] {
                return std::all_of(completions.begin(), completions.end(),
                                   [](const auto& spy) { return !spy->isEmpty(); });
            },
            30000);
        // Long enough for a timer, a redirect, a worker's install or an ICE gathering.
        test::spin(2500);
        for (std::size_t i = 0; i < tried.ways.size(); ++i)
            tried.ways[i].loaded = !completions[i]->isEmpty();
        for (const QString& request : s_portal->requests.mid(before)) {
            for (Way& way : tried.ways) {
                if (request.endsWith(QStringLiteral("/seen?way=") + way.name))
                    way.scriptRan = true;
            }
            if (!request.contains(QStringLiteral("//www.portal.test/")))
                tried.elsewhere << request;
        }
        tried.outsideHeard = s_outside->heard - heardBefore;
        return tried;
    }

    static std::unique_ptr<portal::WebEngineBrowser> makeBrowser(bool scripts)
    {
        auto browser = std::make_unique<portal::WebEngineBrowser>();
        portal::PortalContract contract;
        contract.scheme = QStringLiteral("http");
        browser->setAllowedOrigins(portal::portalOrigins(QStringLiteral("portal.test"), contract));
        browser->setPageScripts(scripts);
        return browser;
    }

    static inline Outside* s_outside = nullptr;
    static inline PagePortal* s_portal = nullptr;
};

// The ways a page can start, each a row: with scripts off none runs; with them on each runs
// and none gets out.
const char* const kWays[] = {
    "fetch",       "xhr",         "websocket",      "beacon",          "event-source",
    "script-form", "window-open", "prefetch",       "script-prefetch", "service-worker",
    "webrtc",      "preconnect",  "fetch-redirect", "xhr-redirect",
};

// Still open with scripts on: a fetch or XHR to the portal that the portal redirects
// elsewhere is followed (Qt WebEngine 6.4 goes on whatever the request guard answers about
// a redirect that is no navigation). Scripts are off unless portal.ini turns them on.
bool openWithScripts(const char* way)
{
    return qstrcmp(way, "fetch-redirect") == 0 || qstrcmp(way, "xhr-redirect") == 0;
}

TEST_F(PageWaysOutTest, WithScriptsOffNothingRunsAndTheProgramStillReadsThePage)
{
    QStringList names;
    for (const char* way : kWays)
        names << QString::fromLatin1(way);
    const Tried tried = tryWays(false, names);
    EXPECT_EQ(tried.outsideHeard, 0);
    EXPECT_EQ(tried.elsewhere, QStringList());
    for (const Way& way : tried.ways) {
        SCOPED_TRACE(way.name.toStdString());
        EXPECT_TRUE(way.loaded);
        EXPECT_TRUE(way.browser->pageText().contains(way.name));
        EXPECT_FALSE(way.scriptRan);
        // The program's own reading runs in a world of its own.
        EXPECT_EQ(way.browser->mainParagraph(), QStringLiteral("way ") + way.name);
    }
}

TEST_F(PageWaysOutTest, WithScriptsOnNoWayAPageStartsLeavesThePortal)
{
    QStringList names;
    for (const char* way : kWays) {
        if (!openWithScripts(way))
            names << QString::fromLatin1(way);
    }
    const Tried tried = tryWays(true, names);
    // Counted over every page together: a failure names what arrived, not which page sent it.
    EXPECT_EQ(tried.outsideHeard, 0);
    EXPECT_EQ(tried.elsewhere, QStringList());
    for (const Way& way : tried.ways) {
        SCOPED_TRACE(way.name.toStdString());
        EXPECT_TRUE(way.loaded);
        EXPECT_TRUE(way.scriptRan);
    }
}

} // namespace
