#include "sim_config.h"

#include <QCommandLineParser>
#include <QFile>

namespace sim {

bool parseAccount(const QByteArray& entry, Account& out, int highestServer)
{
    const QList<QByteArray> parts = entry.split(':');
    if (parts.size() < 4)
        return false;
    bool serverOk = false;
    const int server = parts[parts.size() - 2].toInt(&serverOk);
    const QByteArray family = parts.last().trimmed();
    if (!serverOk || server < 0 || server > highestServer ||
        (family != "standard" && family != "express"))
        return false;
    out.email = parts.first().trimmed();
    out.password = parts.mid(1, parts.size() - 3).join(':');
    out.server = server;
    out.express = family == "express";
    return !out.email.isEmpty();
}

bool parseCommandLine(const QStringList& arguments, SimConfig& out, QString& error)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A stand-in SMS portal on loopback."));
    parser.addHelpOption();
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port (0: any free)."),
                                  QStringLiteral("n"), QStringLiteral("0"));
    const QCommandLineOption domain(QStringLiteral("domain"), QStringLiteral("Portal domain."),
                                    QStringLiteral("name"), QStringLiteral("portal.test"));
    const QCommandLineOption account(QStringLiteral("account"),
                                     QStringLiteral("email:password:server:standard|express"),
                                     QStringLiteral("entry"));
    const QCommandLineOption accounts(QStringLiteral("accounts"),
                                      QStringLiteral("File with one account entry a line."),
                                      QStringLiteral("file"));
    const QCommandLineOption refuse(QStringLiteral("refuse-number"),
                                    QStringLiteral("A number the portal refuses."),
                                    QStringLiteral("n"));
    const QCommandLineOption inbox(QStringLiteral("inbox-message"),
                                   QStringLiteral("A message in every inbox."),
                                   QStringLiteral("text"));
    const QCommandLineOption log(QStringLiteral("log"), QStringLiteral("JSON-lines request log."),
                                 QStringLiteral("file"));
    const QCommandLineOption tlsCert(QStringLiteral("tls-cert"),
                                     QStringLiteral("PEM certificate for https tunnels."),
                                     QStringLiteral("file"));
    const QCommandLineOption tlsKey(QStringLiteral("tls-key"),
                                    QStringLiteral("PEM private key for https tunnels."),
                                    QStringLiteral("file"));
    // Tests check the password as it arrived; anyone else gets it masked in the log.
    const QCommandLineOption logPasswords(
        QStringLiteral("log-passwords"),
        QStringLiteral("Keep the password field in clear in the request log (tests only)."));
    parser.addOptions(
        {port, domain, account, accounts, refuse, inbox, log, logPasswords, tlsCert, tlsKey});
    for (const auto& option : faultOptions())
        parser.addOption(option);
    for (const auto& option : layoutOptions())
        parser.addOption(option);
    if (!parser.parse(arguments)) {
        error = parser.errorText();
        return false;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        error = parser.helpText();
        return false;
    }

    bool portOk = false;
    const uint portValue = parser.value(port).toUInt(&portOk);
    if (!portOk || portValue > 65535) {
        error = QStringLiteral("bad --port");
        return false;
    }
    out.port = static_cast<quint16>(portValue);
    out.domain = parser.value(domain);
    out.logPath = parser.value(log);
    out.logPasswords = parser.isSet(logPasswords);
    out.tlsCertPath = parser.value(tlsCert);
    out.tlsKeyPath = parser.value(tlsKey);
    if (out.tlsCertPath.isEmpty() != out.tlsKeyPath.isEmpty()) {
        error = QStringLiteral("--tls-cert and --tls-key go together");
        return false;
    }
    if (!applyLayoutOptions(parser, out.layout, error))
        return false;

    QList<QByteArray> entries;
    if (parser.isSet(accounts)) {
        QFile file(parser.value(accounts));
        if (!file.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("cannot read the accounts file");
            return false;
        }
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QByteArray trimmed = line.trimmed();
            if (!trimmed.isEmpty() && !trimmed.startsWith('#'))
                entries.append(trimmed);
        }
    }
    for (const QString& entry : parser.values(account))
        entries.append(entry.toUtf8());
    for (const QByteArray& entry : entries) {
        Account parsed;
        if (!parseAccount(entry, parsed, out.layout.highestServer)) {
            // The entry holds a password: say which entry, not what it says.
            error = QStringLiteral("bad account entry number %1").arg(entries.indexOf(entry) + 1);
            return false;
        }
        out.accounts.append(parsed);
    }

    for (const QString& number : parser.values(refuse))
        out.refusedNumbers.append(number.toUtf8());
    if (out.refusedNumbers.isEmpty())
        out.refusedNumbers.append("0000");

    for (const QString& text : parser.values(inbox))
        out.inboxMessages.append(text.toLatin1()); // the pages are single-byte
    if (out.inboxMessages.isEmpty()) {
        out.inboxMessages = {"Welcome to the portal. Your account is ready.",
                             "Reminder: your monthly bundle renews on the first."};
    }
    return applyFaultOptions(parser, out.faults, error);
}

} // namespace sim
