// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim_config.h"

#include <QCommandLineParser>
#include <QFile>

namespace sim {

namespace {

// The portal's own settings: where it listens, who its accounts are, what its mailboxes
// hold. Faults and the layout bring their own options.
QList<QCommandLineOption> portalOptions()
{
    // An option with a value name (the third text) takes a value; without one, as for
    // log-passwords, it is a switch to be asked with isSet(). The defaults let value() answer for
    // an absent option: port reads "0" and domain "portal.test". account, refuse-number and
    // inbox-message are read with values(), so repeating them adds entries, while for the others
    // the last value given counts.
    return {
        {QStringLiteral("port"), QStringLiteral("Port (0: any free)."), QStringLiteral("n"),
         QStringLiteral("0")},
        {QStringLiteral("domain"), QStringLiteral("Portal domain."), QStringLiteral("name"),
         QStringLiteral("portal.test")},
        {QStringLiteral("account"), QStringLiteral("email:password:server:standard|express"),
         QStringLiteral("entry")},
        {QStringLiteral("accounts"), QStringLiteral("File with one account entry a line."),
         QStringLiteral("file")},
        {QStringLiteral("refuse-number"),
         QStringLiteral("A number the portal refuses, with the reason its reply gives."),
         QStringLiteral("number[:reason]")},
        {QStringLiteral("inbox-message"), QStringLiteral("A message in every inbox."),
         QStringLiteral("text")},
        {QStringLiteral("log"), QStringLiteral("JSON-lines request log."), QStringLiteral("file")},
        // Tests check the password as it arrived; anyone else gets it masked in the log.
        {QStringLiteral("log-passwords"),
         QStringLiteral("Keep the password field in clear in the request log (tests only).")},
        {QStringLiteral("tls-cert"), QStringLiteral("PEM certificate for https tunnels."),
         QStringLiteral("file")},
        {QStringLiteral("tls-key"), QStringLiteral("PEM private key for https tunnels."),
         QStringLiteral("file")},
        {QStringLiteral("tls-untrusted-cert"),
         QStringLiteral("PEM certificate that --untrusted-tls shows instead."),
         QStringLiteral("file")},
        {QStringLiteral("tls-untrusted-key"), QStringLiteral("Its PEM private key."),
         QStringLiteral("file")},
    };
}

// False with `error` holding the parser's complaint, or the help text when asked for.
bool parseArguments(QCommandLineParser& parser, const QStringList& arguments, QString& error)
{
    // The one placeholder, %1, is filled from kDefaultRefusal, the same constant
    // readMailboxContent() uses, so the help shows the reason the default refusal carries. The
    // rest is plain text: a fault, control path or log note renamed in the code has to be renamed
    // here by hand.
    parser.setApplicationDescription(
        QStringLiteral(
            "A stand-in SMS portal on loopback, reached as an HTTP proxy or by Host.\n"
            "\n"
            "Numbers refused: a send to 0000 (without --refuse-number; with it, the\n"
            "numbers it names instead) and a send with no number are refused, and so are\n"
            "the numbers a refuseNumber fault names; every other number is taken.\n"
            "\n"
            "Faults: counts are the next N requests they meet (-1: every one). A number\n"
            "fault takes the number as it is posted, or * for any; it may come again for\n"
            "other numbers. A send that is dropped, cut or hung is taken first: it is in\n"
            "the outbox (/sms/outbox.asp). A refused one is not, and its reply page gives\n"
            "the reason in its one <p>, by default:\n"
            "  %1\n"
            "A dropped send's connection closes without a byte of answer. Under\n"
            "--drop-after-send no connection is kept alive meanwhile, so a browser has no\n"
            "reused connection to post again on; under --drop-after-send-kept they are,\n"
            "and every post to that number (a browser's own second one too) is taken and\n"
            "dropped. --reply-refresh and --reply-script put a meta refresh or a script's\n"
            "timer on a sent reply (not a refused one) that goes back to the account's\n"
            "send page (standard or express) after that many ms.\n"
            "\n"
            "Control, from 127.0.0.1 only (never faulted or logged):\n"
            "  GET /__sim/fault?NAME=VALUE&...  the fault switches by their camelCase names\n"
            "      (dropAfterSend, dropAfterSendKept, error500On, replyRefresh,\n"
            "      sessionIdleTimeout, refuseNumber=N:REASON, ...); clear=1 first switches\n"
            "      all off, --refuse-number's list stays;\n"
            "      gone=MS stops listening for MS ms (0: for good)\n"
            "  GET /__sim/inbox?add=TEXT        a new message in every inbox, newest last\n"
            "  GET /__sim/sent?account=EMAIL&to=NUMBER&text=TEXT\n"
            "                                   a message in that account's outbox, newest\n"
            "      last, as one taken earlier (from elsewhere, or before a crash) left it\n"
            "  GET /__sim/reset                 log, sessions, outboxes and faults cleared\n"
            "  GET /__sim/log                   the request log\n"
            "\n"
            "The log's note says what was done: sent, send-refused, sent-then-drop,\n"
            "sent-then-drop-kept, sent-then-cut, sent-then-hang, send-stalled, fault-500,\n"
            "fault-drop, fault-garbage, login-ok, login-refused, login-redirect-307,\n"
            "session-expired, no-session, tunnel, tunnel-untrusted, ...; its reused field\n"
            "whether the request came on a connection that had carried an earlier one (in a\n"
            "tunnel: an earlier one of the tunnel).\n"
            "\n"
            "Restarting the simulator alone (a program using it keeps running): stop it\n"
            "(kill PID, or Ctrl+C in its terminal) and start it again with the same\n"
            "arguments, --port given as the port it listened on, so the programs' proxy\n"
            "still points at it. Meanwhile they find the portal unreachable; afterwards\n"
            "they log in again. The --log file is appended to, never emptied at a start;\n"
            "GET /__sim/log and /__sim/reset concern this run's requests.")
            .arg(QLatin1String(kDefaultRefusal)));
    parser.addHelpOption();
    // The three sets share one namespace, and the parser does not add an option whose name is
    // already taken, so a new name must be unique across all of them. They are registered before
    // parse(), which reports unknown options as errors.
    parser.addOptions(portalOptions());
    parser.addOptions(faultOptions());
    parser.addOptions(layoutOptions());
    // parse() only reports, where process() would print and exit by itself; the caller thus
    // decides what to do with `error`.
    if (!parser.parse(arguments)) {
        error = parser.errorText();
        return false;
    }
    // Asked only after a successful parse, so a line with both --help and an unknown option yields
    // the complaint and not the help. Help also returns false, with the text in `error`, because
    // the run is not to go on.
    if (parser.isSet(QStringLiteral("help"))) {
        error = parser.helpText();
        return false;
    }
    return true;
}

// Port, domain, request log and the https certificates.
bool readListening(const QCommandLineParser& parser, SimConfig& out, QString& error)
{
    // toUInt() fails on an empty, negative or non-numeric value, and the range test catches what a
    // quint16 cannot hold: "70000" parses as a uint but is refused here, where the cast below
    // would have wrapped it to 4464.
    bool portOk = false;
    const uint portValue = parser.value(QStringLiteral("port")).toUInt(&portOk);
    if (!portOk || portValue > 65535) {
        error = QStringLiteral("bad --port");
        return false;
    }
    out.port = static_cast<quint16>(portValue);
    out.domain = parser.value(QStringLiteral("domain"));
    out.logPath = parser.value(QStringLiteral("log"));
    out.logPasswords = parser.isSet(QStringLiteral("log-passwords"));
    out.tlsCertPath = parser.value(QStringLiteral("tls-cert"));
    out.tlsKeyPath = parser.value(QStringLiteral("tls-key"));
    // The comparison is true when exactly one of the two paths is given. Both empty is fine and
    // means no tunnels.
    if (out.tlsCertPath.isEmpty() != out.tlsKeyPath.isEmpty()) {
        error = QStringLiteral("--tls-cert and --tls-key go together");
        return false;
    }
    out.tlsUntrustedCertPath = parser.value(QStringLiteral("tls-untrusted-cert"));
    out.tlsUntrustedKeyPath = parser.value(QStringLiteral("tls-untrusted-key"));
    // The second pair follows the same both-or-neither rule and also needs the first: with
    // --tls-untrusted-cert and --tls-untrusted-key but no --tls-cert, the first half passes and
    // the second half refuses.
    if (out.tlsUntrustedCertPath.isEmpty() != out.tlsUntrustedKeyPath.isEmpty() ||
        (!out.tlsUntrustedCertPath.isEmpty() && out.tlsCertPath.isEmpty())) {
        error = QStringLiteral("--tls-untrusted-cert and --tls-untrusted-key go together, "
                               "with --tls-cert");
        return false;
    }
    return true;
}

// The accounts file's entries first, then each --account; checked against the layout's
// servers, so the layout is read before.
bool readAccounts(const QCommandLineParser& parser, SimConfig& out, QString& error)
{
    QList<QByteArray> entries;
    if (parser.isSet(QStringLiteral("accounts"))) {
        QFile file(parser.value(QStringLiteral("accounts")));
        if (!file.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("cannot read the accounts file");
            return false;
        }
        // Trimming takes off a carriage return left by CRLF line ends too. Blank lines and lines
        // starting with '#' are skipped, so they do not count in the entry numbers reported below.
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QByteArray trimmed = line.trimmed();
            if (!trimmed.isEmpty() && !trimmed.startsWith('#'))
                entries.append(trimmed);
        }
    }
    for (const QString& entry : parser.values(QStringLiteral("account")))
        entries.append(entry.toUtf8());
    // Both sources are numbered as one list: with two entries in the file, a bad first --account
    // is reported as number 3. Looking the position up by content is exact, since an equal earlier
    // entry would have failed already and ended the loop. No entries at all is accepted and leaves
    // the account list empty.
    for (const QByteArray& entry : entries) {
        Account parsed;
        if (!parseAccount(entry, parsed, out.layout.highestServer)) {
            // The entry holds a password: say which entry, not what it says.
            error = QStringLiteral("bad account entry number %1").arg(entries.indexOf(entry) + 1);
            return false;
        }
        out.accounts.append(parsed);
    }
    return true;
}

// Refused numbers and inbox messages, with the demo's defaults when none are given.
bool readMailboxContent(const QCommandLineParser& parser, SimConfig& out, QString& error)
{
    // These go into the portal's own list and not into out.faults, which is why clearing the
    // faults leaves them in force.
    for (const QString& entry : parser.values(QStringLiteral("refuse-number"))) {
        NumberFault refusal;
        if (!parseNumberFault(entry, SendFault::Refuse, refusal)) {
            error = QStringLiteral("bad --refuse-number");
            return false;
        }
        out.refusedNumbers.append(refusal);
    }
    // The default applies only when no number was named: giving --refuse-number=1234 makes 1234
    // the refused one and 0000 an ordinary number.
    if (out.refusedNumbers.isEmpty())
        out.refusedNumbers.append({"0000", SendFault::Refuse, kDefaultRefusal});

    for (const QString& text : parser.values(QStringLiteral("inbox-message")))
        out.inboxMessages.append(text.toLatin1()); // the pages are single-byte
    // One --inbox-message replaces both default messages; it is not added to them.
    if (out.inboxMessages.isEmpty()) {
        out.inboxMessages = {"Welcome to the portal. Your account is ready.",
                             "Reminder: your monthly bundle renews on the first."};
    }
    return true;
}

} // namespace

bool parseAccount(const QByteArray& entry, Account& out, int highestServer)
{
    const QList<QByteArray> parts = entry.split(':');
    if (parts.size() < 4)
        return false;
    bool serverOk = false;
    const int server = parts[parts.size() - 2].toInt(&serverOk);
    const QByteArray family = parts.last().trimmed();
    // Nothing is written to `out` until the server and family have passed. With the default
    // highestServer, 8 is the last server accepted and 9 is refused. The family is matched
    // exactly, in lower case.
    if (!serverOk || server < 0 || server > highestServer ||
        (family != "standard" && family != "express"))
        return false;
    out.email = parts.first().trimmed();
    // All parts but three (email, server, family) are the password: five parts give mid(1, 2),
    // four give mid(1, 1). It is not trimmed, as spaces may be part of it, and it may be empty.
    out.password = parts.mid(1, parts.size() - 3).join(':');
    out.server = server;
    out.express = family == "express";
    // An empty email is found only here, after the fields are filled, so on false the caller must
    // not use `out`.
    return !out.email.isEmpty();
}

// The steps run left to right and stop at the first failure, whose message stays in `error`. The
// layout has to come before the accounts, because parseAccount() checks against its highestServer.
// On failure `out` may be partly filled.
bool parseCommandLine(const QStringList& arguments, SimConfig& out, QString& error)
{
    QCommandLineParser parser;
    if (!parseArguments(parser, arguments, error) || !readListening(parser, out, error) ||
        !applyLayoutOptions(parser, out.layout, error) || !readAccounts(parser, out, error) ||
        !readMailboxContent(parser, out, error) || !applyFaultOptions(parser, out.faults, error))
        return false;
    // This rule joins two sources, the fault options and the certificate paths, so it can be
    // checked only after both are read. Any non-zero count needs the certificate, -1 (every
    // tunnel) included.
    if (out.faults.untrustedTls != 0 && out.tlsUntrustedCertPath.isEmpty()) {
        error = QStringLiteral("--untrusted-tls needs --tls-untrusted-cert");
        return false;
    }
    return true;
}

} // namespace sim
