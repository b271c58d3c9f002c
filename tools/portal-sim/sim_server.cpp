// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim_server.h"

#include <QFile>
#include <QHostAddress>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

namespace sim {

namespace {

// Per-connection parser, kept on the socket itself so it dies with it.
constexpr char kParserProperty[] = "qvParser";
// Set while a delayed answer is pending or a connection hangs. A socket that never had it set
// reads as false.
constexpr char kBusyProperty[] = "qvBusy";

// Decided by the request's url, not by the connection: the same path asked of the portal's own
// domain through the proxy face goes to the portal. The prefix includes the closing slash, so
// "/__sim" alone is no control request.
bool isControl(const HttpRequest& request)
{
    const QString host = request.url.host();
    const bool loopback =
        host == QStringLiteral("127.0.0.1") || host == QStringLiteral("localhost");
    return loopback && request.url.path().startsWith(QStringLiteral("/__sim/"));
}

// Accepts every connection as a QSslSocket, which speaks plain TCP until a tunnel
// starts encryption on it.
class TunnelListener : public QTcpServer {
public:
    using QTcpServer::QTcpServer;

protected:
    // The descriptor must be adopted before the socket is queued, since onNewConnection() takes
    // whatever nextPendingConnection() hands out. A socket that cannot adopt it is deleted and not
    // queued.
    void incomingConnection(qintptr descriptor) override
    {
        auto* socket = new QSslSocket(this);
        if (socket->setSocketDescriptor(descriptor))
            addPendingConnection(socket);
        else
            delete socket;
    }
};

// QSslKey has to be told the algorithm and is null when the data does not fit it, so EC is tried
// first and then RSA. No passphrase is passed. On false, `out` holds a null key.
bool readKey(const QString& path, QSslKey& out)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray pem = file.readAll();
    for (const QSsl::KeyAlgorithm algorithm : {QSsl::Ec, QSsl::Rsa}) {
        out = QSslKey(pem, algorithm);
        if (!out.isNull())
            return true;
    }
    return false;
}

// A server configuration for tunnels with this certificate chain and key.
bool readTlsConfig(const QString& certPath, const QString& keyPath, QSslConfiguration& out)
{
    // fromPath() returns every certificate in the file, in order; the server's own must come
    // first, followed by its intermediates. An unreadable file gives an empty list, which counts
    // as failure.
    const QList<QSslCertificate> chain = QSslCertificate::fromPath(certPath);
    QSslKey key;
    if (chain.isEmpty() || !readKey(keyPath, key))
        return false;
    out = QSslConfiguration::defaultConfiguration();
    out.setLocalCertificateChain(chain);
    out.setPrivateKey(key);
    // As the server side, ask the client for no certificate.
    out.setPeerVerifyMode(QSslSocket::VerifyNone);
    return true;
}

HttpResponse text(int status, const QByteArray& body, const QByteArray& type = "text/plain")
{
    HttpResponse response;
    response.status = status;
    response.headers.emplaceBack("Content-Type", type);
    response.body = body;
    return response;
}

} // namespace

// Members are initialised in the order the header declares them. m_config must stay first there:
// the others read it, and the parameter is already moved from. The start copies are taken before
// any control request can change the inbox or listing. Only with a certificate do connections
// arrive as QSslSocket, which openTunnel() needs.
SimServer::SimServer(SimConfig config, QObject* parent)
    : QObject(parent), m_config(std::move(config)), m_startInbox(m_config.inboxMessages),
      m_startListing(m_config.layout.listing), m_portal(m_config),
      m_log(m_config.logPath, m_config.logPasswords, m_config.layout.passwordField),
      m_server(m_config.tlsCertPath.isEmpty() ? new QTcpServer(this) : new TunnelListener(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &SimServer::onNewConnection);
}

// Without a certificate this succeeds and leaves m_tls false, so openTunnel() goes on refusing.
// m_tls is set last, after both chains have been read, and tunnels open only from then on.
bool SimServer::loadTls(QString& error)
{
    if (m_config.tlsCertPath.isEmpty())
        return true;
    if (!QSslSocket::supportsSsl()) {
        error = QStringLiteral("portal-sim: no TLS support in this Qt");
        return false;
    }
    if (!readTlsConfig(m_config.tlsCertPath, m_config.tlsKeyPath, m_tlsConfig)) {
        error = QStringLiteral("portal-sim: cannot read the TLS certificate or key");
        return false;
    }
    m_untrustedTls = !m_config.tlsUntrustedCertPath.isEmpty();
    if (m_untrustedTls && !readTlsConfig(m_config.tlsUntrustedCertPath,
                                         m_config.tlsUntrustedKeyPath, m_untrustedTlsConfig)) {
        error = QStringLiteral("portal-sim: cannot read the untrusted TLS certificate or key");
        return false;
    }
    m_tls = true;
    return true;
}

// The first call uses the configured port, where 0 lets the system choose; the port obtained is
// kept in m_port. A later call from goAway() takes that one again: started with 0 and given 40123,
// the simulator comes back on 40123, where its clients still look for it.
bool SimServer::listen()
{
    if (!m_server->listen(QHostAddress::LocalHost, m_port != 0 ? m_port : m_config.port))
        return false;
    m_port = m_server->serverPort();
    return true;
}

void SimServer::onNewConnection()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        // As children of this object the sockets are found by closeIdleConnections() and goAway().
        // The property holds the parser as a bare pointer that owns nothing, so the destroyed
        // handler deletes it; doing that on disconnect would be too early, as onReadyRead() can
        // still run until deleteLater() takes effect.
        socket->setParent(this);
        auto* parser = new RequestParser;
        socket->setProperty(kParserProperty, QVariant::fromValue(static_cast<void*>(parser)));
        connect(socket, &QObject::destroyed, this, [parser] { delete parser; });
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

// Runs on new bytes and again after each answer on a kept connection, when readAll() may be empty.
// Bytes are fed to the parser before the busy check, so requests that arrive during a delay are
// held there. Each run takes at most one request out.
void SimServer::onReadyRead(QTcpSocket* socket)
{
    auto* parser = static_cast<RequestParser*>(socket->property(kParserProperty).value<void*>());
    parser->feed(socket->readAll());
    if (socket->state() != QAbstractSocket::ConnectedState)
        return; // closed by the server: nothing more of it is taken
    // One request at a time per connection: a delayed answer holds the rest back.
    if (socket->property(kBusyProperty).toBool())
        return;
    HttpRequest request;
    switch (parser->next(request)) {
    case RequestParser::State::NeedMore:
        return;
    case RequestParser::State::Bad:
        socket->write(text(400, "bad request\n").serialize(true));
        socket->disconnectFromHost();
        return;
    case RequestParser::State::Ready:
        break;
    }
    // Handled before the control and delay branches, so a tunnel is opened or refused at once,
    // whatever delay is set.
    if (request.method == "CONNECT") {
        openTunnel(socket, request);
        return;
    }
    if (isControl(request)) {
        socket->write(control(request).serialize(request.wantsClose()));
        // Asked after control() has run, because that very request may have armed the drop fault.
        // The socket still carrying its answer is spared.
        if (closeEachConnection())
            closeIdleConnections(socket);
        // A second request may already be in the parser with no further readyRead to announce it,
        // so the connection is looked at again. Going through the event loop keeps a row of such
        // requests from nesting calls, and with the socket as context the call lapses if the
        // socket is gone.
        if (request.wantsClose())
            socket->disconnectFromHost();
        else
            QTimer::singleShot(0, socket, [this, socket] { onReadyRead(socket); });
        return;
    }
    // The request is captured by value, since the local one is gone when the timer fires. If the
    // client leaves meanwhile, the socket is deleted and the answer, its log line included, does
    // not happen. A negative delay waits 0 ms.
    if (m_config.faults.delayMs != 0) {
        socket->setProperty(kBusyProperty, true);
        QTimer::singleShot(qMax(0, m_config.faults.delayMs), socket, [this, socket, request] {
            // Cleared before answer(), not after: a hang sets the flag again, and clearing it
            // later would undo that.
            socket->setProperty(kBusyProperty, false);
            answer(socket, request);
        });
        return;
    }
    answer(socket, request);
}

// Two stages. First a fault or the portal decides the reply; only with no fault does the portal
// see the request. Then the delivery is acted on, which may come from either, because handle()
// replaces the whole reply and can itself ask for a drop, cut or hang.
void SimServer::answer(QTcpSocket* socket, const HttpRequest& request)
{
    PortalAnswer reply;
    reply.delivery = takeFault(m_config.faults, m_portal.kindOf(request),
                               request.url.path(QUrl::FullyEncoded).toUtf8());
    switch (reply.delivery) {
    case FaultAction::None:
        reply = m_portal.handle(request);
        break;
    case FaultAction::Error500:
        reply.note = "fault-500";
        reply.response = text(500, pages::serverError(), "text/html");
        break;
    case FaultAction::Drop:
        reply.note = "fault-drop";
        break;
    case FaultAction::Garbage:
        reply.note = "fault-garbage";
        break;
    case FaultAction::Cut:
    case FaultAction::Hang:
        break; // only the portal's send faults
    }
    // Logged before anything is delivered, so a request that is dropped, cut or hung has its line
    // too.
    m_log.append(request, reply.note);

    switch (reply.delivery) {
    case FaultAction::Drop:
        // abort() closes at once and discards unsent data, where disconnectFromHost() would first
        // write it out.
        socket->abort();
        socket->deleteLater();
        return;
    case FaultAction::Garbage:
        // The length is given because the bytes are no text: 2 control bytes, 18 characters, 2
        // high bytes and 4 of line ends make 26. disconnectFromHost() sends them before closing.
        socket->write(QByteArray("\x01\x02 this is not HTTP \xff\xfe\r\n\r\n", 26));
        socket->disconnectFromHost();
        return;
    case FaultAction::Cut: {
        // The head promises the whole page; the connection ends before any of it.
        const QByteArray bytes = reply.response.serialize(false);
        // The 4 is the blank line's own length: if it starts at offset 86, the first 90 bytes go
        // out, a complete head and no body.
        socket->write(bytes.left(bytes.indexOf("\r\n\r\n") + 4));
        socket->disconnectFromHost();
        return;
    }
    // Being busy, the connection is also passed over by closeIdleConnections(); goAway() still
    // aborts it.
    case FaultAction::Hang:
        // Busy for good: nothing more is read or answered on this connection until the
        // client gives up on it.
        socket->setProperty(kBusyProperty, true);
        return;
    case FaultAction::None:
    case FaultAction::Error500:
        break;
    }
    // One flag decides both how the answer is serialized and whether the connection ends after it,
    // so the two agree.
    const bool close = request.wantsClose() || closeEachConnection();
    socket->write(reply.response.serialize(close));
    if (close)
        socket->disconnectFromHost();
    else
        QTimer::singleShot(0, socket, [this, socket] { onReadyRead(socket); });
}

void SimServer::closeIdleConnections(QTcpSocket* except)
{
    // A request that was on its way is lost unanswered, and a browser sends it again:
    // nothing of it was taken.
    for (QTcpSocket* socket : findChildren<QTcpSocket*>()) {
        // A busy connection holds a request already accepted. If its answer is only delayed,
        // answer() will ask closeEachConnection() and close it then.
        if (socket != except && !socket->property(kBusyProperty).toBool())
            socket->disconnectFromHost();
    }
}

// Worked out from the live fault list at each call, so arming or clearing the fault takes effect
// with the next answer and there is no separate flag to keep in step.
bool SimServer::closeEachConnection() const
{
    for (const NumberFault& fault : m_config.faults.numberFaults) {
        if (fault.kind == SendFault::Drop)
            return true;
    }
    return false;
}

void SimServer::openTunnel(QTcpSocket* socket, const HttpRequest& request)
{
    auto* tls = qobject_cast<QSslSocket*>(socket);
    // A tunnel needs loaded certificates, a socket able to encrypt and a host for which serverOf()
    // is not negative. The refusal is logged and closes the connection.
    if (!m_tls || !tls || m_portal.serverOf(request.url.host()) < 0) {
        m_log.append(request, "tunnel-refused");
        socket->write(text(405, "no tunnel here\n").serialize(true));
        socket->disconnectFromHost();
        return;
    }
    // m_untrustedTls is tested first, so the fault is not even asked about when there is no second
    // chain to show.
    const bool untrusted = m_untrustedTls && takeUntrustedTunnel(m_config.faults);
    m_log.append(request, untrusted ? "tunnel-untrusted" : "tunnel");
    // The browser waits for this answer before it starts the handshake, so nothing of
    // the handshake is in the parser yet.
    socket->write("HTTP/1.1 200 Connection established\r\n\r\n");
    // The socket keeps its parser: after the handshake readyRead brings decrypted bytes, and
    // onReadyRead() serves them as on a plain connection. The 200 above goes out unencrypted
    // because it is written before encryption starts; the configuration must be set before then
    // too.
    auto* parser = static_cast<RequestParser*>(socket->property(kParserProperty).value<void*>());
    parser->setOriginScheme("https");
    tls->setSslConfiguration(untrusted ? m_untrustedTlsConfig : m_tlsConfig);
    tls->startServerEncryption();
}

// Changes the live state and returns the answer for onReadyRead() to write. Nothing here is
// logged, delayed or faulted.
HttpResponse SimServer::control(const HttpRequest& request)
{
    const QString path = request.url.path();
    const QUrlQuery query(request.url);
    if (path == QStringLiteral("/__sim/log"))
        return text(200, m_log.lines(), "application/x-ndjson");
    if (path == QStringLiteral("/__sim/reset")) {
        m_log.clear();
        m_portal.reset();
        // Faults given on the command line are cleared as well, not restored. The inbox and
        // listing do go back to their starting values, and the configured refused numbers are left
        // alone.
        m_config.faults = Faults{};
        m_config.inboxMessages = m_startInbox;
        m_config.layout.listing = m_startListing;
        return text(200, "reset\n");
    }
    if (path == QStringLiteral("/__sim/fault")) {
        QString error;
        if (!applyFaultQuery(query, m_config.faults, error))
            return text(400, error.toUtf8() + '\n');
        // The command line's rule again, for faults switched on later: the switch is put back to
        // 0, since no tunnel could show a second chain.
        if (m_config.faults.untrustedTls != 0 && !m_untrustedTls) {
            m_config.faults.untrustedTls = 0;
            return text(400, "no untrusted certificate (--tls-untrusted-cert)\n");
        }
        if (query.hasQueryItem(QStringLiteral("gone"))) {
            // Answer first, then stop listening.
            const int ms = query.queryItemValue(QStringLiteral("gone")).toInt();
            // The zero timer fires once control has returned and its answer is written. A `gone`
            // without a readable number gives 0, which means for good.
            QTimer::singleShot(0, this, [this, ms] { goAway(ms); });
        }
        return text(200, "ok\n");
    }
    if (path == QStringLiteral("/__sim/layout")) {
        // The mailboxes listed another way, until the next reset.
        const auto listing = listingNamed(query.queryItemValue(QStringLiteral("mailbox")));
        if (!listing)
            return text(400, "mailbox=blocks|lines|timed wanted\n");
        m_config.layout.listing = *listing;
        return text(200, "ok\n");
    }
    if (path == QStringLiteral("/__sim/inbox")) {
        // A message arriving: added to every account's inbox, newest last.
        const QString message = query.queryItemValue(QStringLiteral("add"), QUrl::FullyDecoded);
        // A missing add and an empty one look the same here. QUrlQuery leaves '+' as it is, so
        // spaces must come as %20.
        if (message.isEmpty())
            return text(400, "add=TEXT wanted\n");
        m_config.inboxMessages.append(message.toLatin1()); // the pages are single-byte
        return text(200, "ok\n");
    }
    if (path == QStringLiteral("/__sim/sent")) {
        // The pages are single-byte: the values as that set holds them.
        const auto value = [&query](const char* name) {
            return query.queryItemValue(QLatin1String(name), QUrl::FullyDecoded).toLatin1();
        };
        const QByteArray number = value("to");
        const QByteArray message = value("text");
        // Checked before the outbox is touched; the account is left to addToOutbox(), whose false
        // becomes the reply below.
        if (number.isEmpty() || message.isEmpty())
            return text(400, "account=EMAIL&to=NUMBER&text=TEXT wanted\n");
        if (!m_portal.addToOutbox(value("account"), number, message))
            return text(400, "no such account\n");
        return text(200, "ok\n");
    }
    return text(404, "unknown control\n");
}

// Closing the listener leaves accepted connections open, so they are aborted one by one. With
// gone=500 the same port is listened on again after 500 ms; with 0 or less no timer is set and the
// process runs on without listening.
void SimServer::goAway(int ms)
{
    m_server->close();
    for (QTcpSocket* socket : findChildren<QTcpSocket*>()) {
        socket->flush(); // the control request's own answer goes out first
        socket->abort();
    }
    if (ms > 0)
        QTimer::singleShot(ms, this, [this] { listen(); });
}

} // namespace sim
