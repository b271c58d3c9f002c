// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "faults.h"
#include "layout.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace sim {

struct Account {
    QByteArray email;
    QByteArray password;
    int server = 0; // 0 is the base host (the host prefix alone, "www")
    bool express = false;
};

struct SimConfig {
    QString domain = QStringLiteral("portal.test");
    quint16 port = 0;
    QList<Account> accounts;
    QList<NumberFault> refusedNumbers; // the portal's own: they stay when faults are cleared
    QList<QByteArray> inboxMessages;
    QString logPath;
    bool logPasswords = false; // the password field in clear in the log
    Faults faults;
    Layout layout;
    // With both set, CONNECT through the proxy face opens a TLS tunnel with this
    // certificate and key (PEM); without them CONNECT is refused.
    QString tlsCertPath;
    QString tlsKeyPath;
    // A second certificate and key, shown in tunnels by the untrusted-tls fault: one that
    // the client under test does not trust.
    QString tlsUntrustedCertPath;
    QString tlsUntrustedKeyPath;
};

// "email:password:server:family"; the password may hold ':' itself. The server is
// 0 (base host) to highestServer.
bool parseAccount(const QByteArray& entry, Account& out, int highestServer = 8);

// Parses the command line into `out`; false with `error` set on a bad argument.
bool parseCommandLine(const QStringList& arguments, SimConfig& out, QString& error);

} // namespace sim
