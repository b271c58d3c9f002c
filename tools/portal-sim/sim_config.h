#pragma once

#include "faults.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace sim {

struct Account {
    QByteArray email;
    QByteArray password;
    int server = 0; // 0 is the base host "www"
    bool express = false;
};

struct SimConfig {
    QString domain = QStringLiteral("portal.test");
    quint16 port = 0;
    QList<Account> accounts;
    QList<QByteArray> refusedNumbers;
    QList<QByteArray> inboxMessages;
    QString logPath;
    Faults faults;
};

// "email:password:server:family"; the password may hold ':' itself.
bool parseAccount(const QByteArray& entry, Account& out);

// Parses the command line into `out`; false with `error` set on a bad argument.
bool parseCommandLine(const QStringList& arguments, SimConfig& out, QString& error);

} // namespace sim
