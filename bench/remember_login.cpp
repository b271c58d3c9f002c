// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the remembered log-in (the address and the protected password) into the settings
// file the program reads, as ticking "Remember your password" would, so a whole-program run
// logs in at Enter. The password comes from standard input; XDG_CONFIG_HOME and
// XDG_DATA_HOME say where the settings and the key go.

#include "platform/credential_store.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "usage: remember_login EMAIL < password\n";
        return 2;
    }
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        return 1;
    const QString password = QString::fromUtf8(input.readLine()).trimmed();
    platform::CredentialStore store;
    const bool stored = store.open() && store.storeUser(QString::fromLocal8Bit(argv[1])) &&
                        store.storePassword(password);
    store.close();
    return stored ? 0 : 1;
}
