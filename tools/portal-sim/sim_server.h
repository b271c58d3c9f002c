#pragma once

#include "portal.h"
#include "request_log.h"
#include "sim_config.h"

#include <QObject>
#include <QTcpServer>

class QTcpSocket;

namespace sim {

// The listening side: HTTP/1.1 connections on 127.0.0.1, the fault switches, and
// the control requests under /__sim/ (loopback host only, never faulted or logged).
class SimServer : public QObject {
    Q_OBJECT
public:
    SimServer(SimConfig config, QObject* parent = nullptr);

    bool listen();
    quint16 port() const { return m_port; }

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const HttpRequest& request);
    HttpResponse control(const HttpRequest& request);
    void goAway(int ms);

    SimConfig m_config;
    Portal m_portal;
    RequestLog m_log;
    QTcpServer* m_server;
    quint16 m_port = 0;
};

} // namespace sim
