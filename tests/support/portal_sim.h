// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTcpSocket>
#include <QTemporaryDir>

// One request as the simulator logged it. `body` and field values are the exact
// bytes that arrived.
struct SimRequest {
    QString method;
    QString url; // absolute
    QString host;
    QString path;
    QString query;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> fields; // form-decoded, in order
    QString note;        // the simulator's word for what it did ("login-ok", "sent", ...)
    QString contentType; // the request's Content-Type header as it arrived
    // It came on a connection that had carried an earlier request (in a tunnel: an earlier
    // request of the tunnel).
    bool reused = false;

    QByteArray field(const QByteArray& name) const;
};

// The portal simulator as a child process, for tests. Started on a free loopback
// port with the given arguments (accounts, faults, ...), stopped in the destructor.
class PortalSim {
public:
    explicit PortalSim(const QStringList& arguments = {});
    ~PortalSim();
    PortalSim(const PortalSim&) = delete;
    PortalSim& operator=(const PortalSim&) = delete;

    bool isRunning() const { return m_port != 0; }
    quint16 port() const { return m_port; }
    // "http://127.0.0.1:<port>", for http_proxy.
    QString proxyUrl() const;
    QString logPath() const;

    // Every portal request so far, oldest first.
    QList<SimRequest> requests() const;
    // A control request: setFault(QStringLiteral("drop=1&delay=200")); "clear=1"
    // switches all off; "gone=<ms>" stops answering (for ms, or for good with 0).
    bool setFault(const QString& query) const;
    // Log, sessions, outboxes and faults back to the start.
    bool reset() const;
    // GET of a control path (e.g. "/__sim/log"); the body, or an empty array.
    QByteArray control(const QString& pathAndQuery) const;

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
};

// A port on 127.0.0.1 where nothing listens, for as long as the object lives: a socket is
// bound to it without listening and without sharing the address, so every connection to
// it is refused and no other socket can take the port meanwhile.
class ClosedPort {
public:
    ClosedPort();

    bool isValid() const { return m_socket.state() == QAbstractSocket::BoundState; }
    quint16 port() const { return m_socket.localPort(); }
    // "http://127.0.0.1:<port>", for http_proxy: a portal that cannot be reached.
    QString proxyUrl() const;

private:
    QTcpSocket m_socket;
};
