// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/test_tls.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace {

// Makes a throwaway certificate authority and a server certificate by running openssl, and NSS
// databases for the browser by running certutil. The constructor writes its files into the
// temporary folder and sets m_valid only if every step succeeded; the path methods name those same
// files for the simulator and for makeBrowserHome(). Each tool goes through one helper that waits
// up to 60 seconds and counts a failed start, a timeout, a crash or a non-zero exit as failure.
bool run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    // Puts error output in with the rest, so the warning below shows whatever the tool said.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(60000))
        return false;
    // An exit code means nothing after a crash, so the exit status is checked as well.
    const bool ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!ok)
        qWarning("%s failed: %s", qPrintable(program), process.readAll().constData());
    return ok;
}

// The part of an openssl command that makes a new P-256 key, used for both the authority and the
// server. "-nodes" leaves the key unencrypted; otherwise openssl would ask for a passphrase and
// the run would hang.
QStringList newKey(const QString& keyPath)
{
    return {QStringLiteral("-newkey"),
            QStringLiteral("ec"),
            QStringLiteral("-pkeyopt"),
            QStringLiteral("ec_paramgen_curve:prime256v1"),
            QStringLiteral("-nodes"),
            QStringLiteral("-keyout"),
            keyPath};
}

} // namespace

QStringList portalHosts(const QString& domain)
{
    QStringList hosts{QStringLiteral("www.") + domain};
    for (int server = 1; server <= 8; ++server)
        hosts << QStringLiteral("www%1.").arg(server) + domain;
    return hosts;
}

TestTls::TestTls(const QStringList& hosts)
{
    if (!m_dir.isValid())
        return;
    const QString openssl = QStringLiteral("openssl");
    const QString ca = m_dir.filePath(QStringLiteral("ca.pem"));
    const QString caKey = m_dir.filePath(QStringLiteral("ca.key"));
    const QString request = m_dir.filePath(QStringLiteral("server.csr"));
    const QString extensions = m_dir.filePath(QStringLiteral("server.ext"));

    QStringList names;
    for (const QString& host : hosts)
        names << QStringLiteral("DNS:") + host;
    QFile ext(extensions);
    if (!ext.open(QIODevice::WriteOnly))
        return;
    ext.write("basicConstraints=critical,CA:FALSE\n"
              "keyUsage=critical,digitalSignature\n"
              "extendedKeyUsage=serverAuth\n"
              "subjectAltName=" +
              names.join(QLatin1Char(',')).toLatin1() + '\n');
    // Closing writes the buffered text to disk before openssl reads the file.
    ext.close();

    // Three steps, each using the files of those before: a self-signed authority, a key and
    // request for the server, then the authority's signature on that request. The first failure
    // stops the rest. The extensions are passed at signing, as openssl does not by default copy
    // them from a request.
    m_valid =
        run(openssl, QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + newKey(caKey) +
                         QStringList{QStringLiteral("-out"), ca, QStringLiteral("-days"),
                                     QStringLiteral("30"), QStringLiteral("-subj"),
                                     QStringLiteral("/CN=Quorvalis test authority"),
                                     QStringLiteral("-addext"),
                                     QStringLiteral("basicConstraints=critical,CA:TRUE"),
                                     QStringLiteral("-addext"),
                                     QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")}) &&
        run(openssl, QStringList{QStringLiteral("req")} + newKey(keyPath()) +
                         QStringList{QStringLiteral("-out"), request, QStringLiteral("-subj"),
                                     QStringLiteral("/CN=") + hosts.value(0)}) &&
        run(openssl, {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                      request, QStringLiteral("-CA"), ca, QStringLiteral("-CAkey"), caKey,
                      QStringLiteral("-CAcreateserial"), QStringLiteral("-out"), certPath(),
                      QStringLiteral("-days"), QStringLiteral("30"), QStringLiteral("-extfile"),
                      extensions});
}

QString TestTls::caPath() const
{
    // Must stay the name the constructor gives the authority's certificate.
    return m_dir.filePath(QStringLiteral("ca.pem"));
}

QString TestTls::certPath() const
{
    return m_dir.filePath(QStringLiteral("server.pem"));
}

QString TestTls::keyPath() const
{
    return m_dir.filePath(QStringLiteral("server.key"));
}

QStringList TestTls::simArguments() const
{
    return {QStringLiteral("--tls-cert"), certPath(), QStringLiteral("--tls-key"), keyPath()};
}

bool TestTls::makeBrowserHome(const QString& home, bool trustCa) const
{
    const QString db = home + QStringLiteral("/.pki/nssdb");
    if (!QDir().mkpath(db))
        return false;
    const QString certutil = QStringLiteral("certutil");
    // The "sql:" prefix selects the SQLite form of the database.
    const QString where = QStringLiteral("sql:") + db;
    // The empty password keeps certutil from asking for one.
    if (!run(certutil, {QStringLiteral("-N"), QStringLiteral("-d"), where,
                        QStringLiteral("--empty-password")}))
        return false;
    if (!trustCa)
        return true;
    // "C,," trusts the authority to issue TLS server certificates and leaves the mail and
    // code-signing fields empty. This reads ca.pem, so the object must be valid.
    return run(certutil, {QStringLiteral("-A"), QStringLiteral("-d"), where, QStringLiteral("-n"),
                          QStringLiteral("Quorvalis test authority"), QStringLiteral("-t"),
                          QStringLiteral("C,,"), QStringLiteral("-i"), caPath()});
}
