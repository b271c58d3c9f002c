// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A certificate authority made for one test run, and a server certificate it signed for
// the given host names. Everything lives in a temporary folder that goes with the object:
// nothing is added to the system's or the user's trust.
class TestTls {
public:
    explicit TestTls(const QStringList& hosts);

    bool isValid() const { return m_valid; }
    QString caPath() const;
    QString certPath() const;
    QString keyPath() const;
    // The simulator's flags that serve https tunnels with the server certificate.
    QStringList simArguments() const;

    // Makes `home`/.pki/nssdb, the user NSS database the browser reads, trusting this
    // authority (or nothing, with trustCa false). Point HOME at `home` for the process
    // before its first page, and only the test run trusts it.
    bool makeBrowserHome(const QString& home, bool trustCa = true) const;

private:
    QTemporaryDir m_dir;
    bool m_valid = false;
};

// The portal host names the simulator answers for in `domain`: base and www1..www8.
QStringList portalHosts(const QString& domain);
