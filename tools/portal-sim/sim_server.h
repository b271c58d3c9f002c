// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "portal.h"
#include "request_log.h"
#include "sim_config.h"

#include <QObject>
#include <QSslConfiguration>
#include <QTcpServer>

class QTcpSocket;

namespace sim {

// The listening side: HTTP/1.1 connections on 127.0.0.1, the fault switches, and
// the control requests under /__sim/ (loopback host only, never faulted or logged).
// With a certificate, a CONNECT opens a TLS tunnel in which the portal answers as
// https, as a proxy passes a browser through to an https site.
class SimServer : public QObject {
    Q_OBJECT
public:
    SimServer(SimConfig config, QObject* parent = nullptr);

    // Reads the certificate and key when they are configured; false with `error` set
    // when they cannot be used.
    bool loadTls(QString& error);
    bool listen();
    quint16 port() const { return m_port; }

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const HttpRequest& request);
    void openTunnel(QTcpSocket* socket, const HttpRequest& request);
    HttpResponse control(const HttpRequest& request);
    void goAway(int ms);
    // A browser that finds a kept-alive connection closed without an answer may take it
    // for a stale one and post again. While a drop-after-send fault is armed, each answer
    // closes its connection, and the idle ones are closed when the fault is switched on,
    // so the dropped post is the only one. Its kept kind leaves connections alive, so a
    // client that posts again shows in the log and the outbox.
    bool closeEachConnection() const;
    void closeIdleConnections(QTcpSocket* except);

    SimConfig m_config;
    // The inbox as it started, which a reset brings back.
    QList<QByteArray> m_startInbox;
    Layout::Listing m_startListing;
    Portal m_portal;
    RequestLog m_log;
    QTcpServer* m_server;
    quint16 m_port = 0;
    bool m_tls = false;
    QSslConfiguration m_tlsConfig;
    bool m_untrustedTls = false; // a second chain to show when the fault asks for it
    QSslConfiguration m_untrustedTlsConfig;
};

} // namespace sim
