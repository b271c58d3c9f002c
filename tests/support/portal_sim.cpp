// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/portal_sim.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>

namespace {

// Starts the simulator as a child process and talks to it in three ways: its standard output
// yields the port, its log file yields the requests, and plain HTTP on loopback carries control
// calls. The constructor must read the port before anything else works; port 0 marks a failed
// start, and control calls then fail without connecting. The simulator program is the one named in
// the environment if that is non-empty, otherwise the path built in.
QString simProgram()
{
    const QString fromEnv = qEnvironmentVariable("QV_PORTAL_SIM_BINARY");
    return fromEnv.isEmpty() ? QStringLiteral(QV_PORTAL_SIM) : fromEnv;
}

} // namespace

// Returns the first field of that name when it occurs twice. A missing field and an empty one look
// the same to the caller.
QByteArray SimRequest::field(const QByteArray& name) const
{
    for (const auto& [key, value] : fields) {
        if (key == name)
            return value;
    }
    return {};
}

PortalSim::PortalSim(const QStringList& arguments)
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Port 0 lets the system pick a free port, so the real one has to be read back from the output
    // below.
    m_process.start(simProgram(), QStringList{QStringLiteral("--port"), QStringLiteral("0"),
                                              QStringLiteral("--log"), logPath(),
                                              QStringLiteral("--log-passwords")} +
                                      arguments);
    if (!m_process.waitForStarted(10000))
        return;
    QByteArray out;
    const QDeadlineTimer deadline(10000);
    // The line may arrive in pieces, so output is gathered until a newline, the deadline or the
    // child's exit.
    while (!out.contains('\n') && !deadline.hasExpired() &&
           m_process.state() == QProcess::Running) {
        m_process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        out += m_process.readAllStandardOutput();
    }
    const QByteArray prefix = "listening on ";
    // Without a newline indexOf gives -1 and left() an empty array, so a half-read line is not
    // taken for a port.
    const QByteArray first = out.left(out.indexOf('\n')).trimmed();
    if (first.startsWith(prefix))
        m_port = quint16(first.mid(prefix.size()).toUInt());
}

PortalSim::~PortalSim()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Asks first and kills after 3 seconds. The second wait lets the child end before the log's
    // folder goes.
    m_process.terminate();
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

QString PortalSim::proxyUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

QString PortalSim::logPath() const
{
    return m_dir.filePath(QStringLiteral("requests.jsonl"));
}

QList<SimRequest> PortalSim::requests() const
{
    QList<SimRequest> out;
    QFile file(logPath());
    if (!file.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QJsonObject entry = QJsonDocument::fromJson(line).object();
        // The piece after the last newline is empty, and a line that does not parse gives an empty
        // object too; both are skipped.
        if (entry.isEmpty())
            continue;
        SimRequest request;
        request.method = entry.value(QStringLiteral("method")).toString();
        request.url = entry.value(QStringLiteral("url")).toString();
        request.host = entry.value(QStringLiteral("host")).toString();
        request.path = entry.value(QStringLiteral("path")).toString();
        request.query = entry.value(QStringLiteral("query")).toString();
        // Latin-1 turns each character up to U+00FF back into one byte: U+00E9 becomes E9. UTF-8
        // would make two bytes of it.
        request.body = entry.value(QStringLiteral("body")).toString().toLatin1();
        request.note = entry.value(QStringLiteral("note")).toString();
        request.contentType = entry.value(QStringLiteral("contentType")).toString();
        request.reused = entry.value(QStringLiteral("reused")).toBool();
        for (const QJsonValue& pair : entry.value(QStringLiteral("fields")).toArray()) {
            const QJsonArray kv = pair.toArray();
            request.fields.append({kv.at(0).toString().toLatin1(), kv.at(1).toString().toLatin1()});
        }
        out.append(request);
    }
    return out;
}

QByteArray PortalSim::control(const QString& pathAndQuery) const
{
    if (m_port == 0)
        return {};
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), m_port);
    if (!socket.waitForConnected(5000))
        return {};
    // "Connection: close" makes the end of the connection mark the end of the reply, as the loop
    // below reads without looking at a length.
    socket.write("GET " + pathAndQuery.toUtf8() + " HTTP/1.1\r\nHost: 127.0.0.1:" +
                 QByteArray::number(m_port) + "\r\nConnection: close\r\n\r\n");
    QByteArray reply;
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(5000))
        reply += socket.readAll();
    // Bytes that came in together with the disconnect are still in the buffer after the loop ends.
    reply += socket.readAll();
    if (!reply.startsWith("HTTP/1.1 200"))
        return {};
    const qsizetype bodyStart = reply.indexOf("\r\n\r\n");
    return bodyStart < 0 ? QByteArray() : reply.mid(bodyStart + 4);
}

bool PortalSim::setFault(const QString& query) const
{
    // Success is read from the body: a 200 with an empty body counts as failure here and in
    // reset(). The query goes out as given, so the caller encodes it.
    return !control(QStringLiteral("/__sim/fault?") + query).isEmpty();
}

bool PortalSim::reset() const
{
    return !control(QStringLiteral("/__sim/reset")).isEmpty();
}

ClosedPort::ClosedPort()
{
    // Port 0 again leaves the choice to the system; port() reads it from the bound socket.
    m_socket.bind(QHostAddress::LocalHost, 0, QAbstractSocket::DontShareAddress);
}

QString ClosedPort::proxyUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}
