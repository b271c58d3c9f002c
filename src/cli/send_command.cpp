#include "cli/send_command.h"

#include "cli/command_line.h"
#include "cli/console.h"
#include "cli/exit_codes.h"
#include "cli/record_files.h"
#include "cli/send_session.h"
#include "cli/single_byte_text.h"
#include "platform/credential_store.h"
#include "platform/settings.h"
#include "portal/contract_file.h"
#include "portal/credentials.h"
#include "portal/loaded_browser.h"
#include "records/history_file.h"
#include "records/io_error.h"
#include "records/record_file.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QStringDecoder>

#include <cstdio>
#include <optional>
#include <utility>

namespace cli {
namespace {

const QString kSend = QStringLiteral("send");

// Standard input as text; nothing when it is not UTF-8.
std::optional<QString> readStandardInput()
{
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        return QString();
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder(input.readAll());
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// The first line, without its line break, and what follows it.
std::pair<QString, QString> splitFirstLine(const QString& text)
{
    const qsizetype end = text.indexOf(QLatin1Char('\n'));
    if (end < 0)
        return {text, QString()};
    QString line = text.left(end);
    if (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    return {line, text.mid(end + 1)};
}

// A message piped in ends with the line break of its last line; that break is not part of
// the message.
QString withoutFinalLineBreak(QString text)
{
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    return text;
}

QString outsideMessage(const QString& what, const QString& characters)
{
    QStringList each;
    for (qsizetype i = 0; i < characters.size(); ++i) {
        const qsizetype length = characters.at(i).isHighSurrogate() ? 2 : 1;
        each << characters.mid(i, length);
        i += length - 1;
    }
    return QStringLiteral("%1 holds characters the portal cannot carry: %2")
        .arg(what, each.join(QLatin1Char(' ')));
}

// rec.dat, when it exists, must take a record before anything is sent: a send that goes
// out and then cannot be recorded is worse than one that does not go out.
std::optional<QString> historyFileProblem()
{
    switch (recordFileState(records::kHistoryFileName)) {
    case RecordFileState::Missing:
        return std::nullopt;
    case RecordFileState::NotOrdinary:
        return QStringLiteral("%1 is not an ordinary file")
            .arg(QLatin1String(records::kHistoryFileName));
    case RecordFileState::Ordinary:
        break;
    }
    try {
        records::RecordFile file(records::kHistoryFileName);
        file.openExisting();
        file.closeChecked();
    } catch (const records::IoError& error) {
        return recordFileError(records::kHistoryFileName, error.code());
    }
    return std::nullopt;
}

} // namespace

int runSend(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Sends one message to each NUMBER in turn, within one log-in to the portal, as the "
        "window's Send does, and records each outcome in rec.dat (only when that file exists "
        "in the working directory).\n"
        "It logs in with the e-mail address and the password the window remembers (\"Remember "
        "your password\"), or with --password-stdin. Progress on standard error, one line a "
        "number: 1/3 5551234 ok.\n"
        "Exit codes: 0 every number sent, 1 any failed or not sent, 2 wrong usage or input, "
        "3 the portal refused the log-in or there are no credentials."));
    const QCommandLineOption to(QStringLiteral("to"),
                                QStringLiteral("A number to send to; give it once per number."),
                                QStringLiteral("NUMBER"));
    const QCommandLineOption message(QStringLiteral("message"),
                                     QStringLiteral("The message; without it, standard input "
                                                    "is the message."),
                                     QStringLiteral("TEXT"));
    const QCommandLineOption passwordStdin(
        QStringLiteral("password-stdin"),
        QStringLiteral("Read the password from the first line of standard input (the message, "
                       "when --message is not given, follows on the next lines)."));
    const QCommandLineOption quiet(QStringLiteral("quiet"),
                                   QStringLiteral("No progress lines; errors are still shown."));
    parser.addOptions({to, message, passwordStdin, quiet});
    if (const auto done = parseCommand(parser, kSend, arguments))
        return *done;
    if (!parser.positionalArguments().isEmpty())
        return usageError(kSend, QStringLiteral("unexpected argument '%1' (numbers go with --to)")
                                     .arg(parser.positionalArguments().constFirst()));

    QStringList numbers;
    for (const QString& given : parser.values(to)) {
        if (given.trimmed().isEmpty())
            return usageError(kSend, QStringLiteral("a --to NUMBER is empty"));
        const QString number = given.normalized(QString::NormalizationForm_C);
        const QString outside = charactersOutsideSingleByteSet(number);
        if (!outside.isEmpty())
            return usageError(
                kSend, outsideMessage(QStringLiteral("the number '%1'").arg(number), outside));
        numbers << number;
    }
    if (numbers.isEmpty())
        return usageError(kSend, QStringLiteral("give at least one --to NUMBER"));

    QString password;
    QString text;
    const bool readInput = parser.isSet(passwordStdin) || !parser.isSet(message);
    if (readInput) {
        const std::optional<QString> input = readStandardInput();
        if (!input)
            return usageError(kSend, QStringLiteral("standard input is not UTF-8 text"));
        text = *input;
        if (parser.isSet(passwordStdin)) {
            auto [line, rest] = splitFirstLine(text);
            password = line;
            text = rest;
        }
    }
    text = parser.isSet(message) ? parser.value(message) : withoutFinalLineBreak(text);
    text = text.normalized(QString::NormalizationForm_C);
    if (text.isEmpty())
        return usageError(kSend, QStringLiteral("the message is empty"));
    if (const QString outside = charactersOutsideSingleByteSet(text); !outside.isEmpty())
        return usageError(kSend, outsideMessage(QStringLiteral("the message"), outside));

    if (const std::optional<QString> problem = historyFileProblem()) {
        complain(*problem + QStringLiteral("; nothing was sent"));
        return kExitFailed;
    }

    platform::CredentialStore store;
    if (!store.open()) {
        complain(
            QStringLiteral("the settings in %1 cannot be read").arg(platform::settingsFilePath()));
        return kExitLoginRefused;
    }
    const QString user = store.user();
    if (!parser.isSet(passwordStdin))
        password = store.password();
    store.close();
    if (user.isEmpty()) {
        complain(QStringLiteral("no e-mail address is remembered: log in once in the window"));
        return kExitLoginRefused;
    }
    if (password.isEmpty()) {
        complain(QStringLiteral("no password is remembered: tick \"Remember your password\" in "
                                "the window's log-in, or give it with --password-stdin"));
        return kExitLoginRefused;
    }

    // As in the window: what portal.ini got wrong is said, and the built-in values stand.
    if (const QString problems = portal::portalContractProblems(); !problems.isEmpty())
        complain(problems);

    int exitCode = kExitFailed;
    {
        portal::LoadedBrowser page;
        SendSession session(page, numbers, text, platform::portalDomain(),
                            parser.isSet(quiet) ? nullptr : &err());
        QObject::connect(&session, &SendSession::finished, [&exitCode](int code) {
            exitCode = code;
            QCoreApplication::exit(code);
        });
        session.start({user, password});
        QCoreApplication::exec();
        if (!session.failure().isEmpty())
            complain(session.failure());
    }
    return exitCode;
}

} // namespace cli
