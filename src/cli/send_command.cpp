#include "cli/send_command.h"

#include "cli/command_line.h"
#include "cli/console.h"
#include "cli/contact_lookup.h"
#include "cli/exit_codes.h"
#include "cli/record_file_check.h"
#include "cli/remote_send.h"
#include "cli/send_session.h"
#include "exchange/contact_list.h"
#include "exchange/phone_number.h"
#include "exchange/record_files.h"
#include "exchange/single_byte_text.h"
#include "platform/credential_store.h"
#include "platform/settings.h"
#include "portal/contract_file.h"
#include "portal/credentials.h"
#include "portal/loaded_browser.h"
#include "portal/portal_origins.h"
#include "records/contact_book.h"
#include "records/history_file.h"
#include "records/io_error.h"
#include "records/record_file.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QStringDecoder>

#include <chrono>
#include <cstdio>
#include <optional>
#include <utility>

namespace cli {
namespace {

const QString kSend = QStringLiteral("send");

// The password line that --password-stdin reads before the message, at its longest.
constexpr qint64 kLongestPasswordLine = 4096;
// UTF-8 bytes a character of the message may take, a decomposed letter with its marks
// included, so that a message within the limit is always read whole.
constexpr qint64 kBytesPerCharacter = 8;

struct StandardInput {
    QString text;
    bool cut = false; // more was there than was read
};

// Standard input as text, at most `most` bytes of it: what lies beyond is never read, so a
// huge input costs nothing. Nothing when it is not UTF-8 (a character cut in two at the
// limit is no mistake).
std::optional<StandardInput> readStandardInput(qint64 most)
{
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        return StandardInput{};
    QByteArray bytes;
    while (bytes.size() <= most) {
        const QByteArray chunk = input.read(most + 1 - bytes.size());
        if (chunk.isEmpty())
            break;
        bytes += chunk;
    }
    StandardInput read;
    read.cut = bytes.size() > most;
    if (read.cut)
        bytes.truncate(most);
    QStringDecoder decoder(QStringDecoder::Utf8);
    read.text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return read;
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

const QString kNothingSent = QStringLiteral("; nothing was sent");

// rec.dat, when it exists, must take a record before anything is sent: a send that goes
// out and then cannot be recorded is worse than one that does not go out.
std::optional<CommandEnd> historyFileEnd()
{
    if (auto end = recordFileEnd(records::kHistoryFileName, std::nullopt, kNothingSent))
        return end;
    if (exchange::recordFileState(records::kHistoryFileName) == exchange::RecordFileState::Missing)
        return std::nullopt;
    try {
        records::RecordFile file(records::kHistoryFileName);
        file.openExisting();
        file.closeChecked();
    } catch (const records::IoError& error) {
        return CommandEnd::complaint(
            records::fileErrorText(records::kHistoryFileName, error.code()) + kNothingSent,
            kExitFailed);
    }
    return std::nullopt;
}

struct SendOptions {
    QCommandLineOption to{QStringLiteral("to"),
                          QStringLiteral("A number to send to; give it once per number. Digits "
                                         "with an optional leading +; blanks, -, (, ) and / "
                                         "are taken out."),
                          QStringLiteral("NUMBER")};
    QCommandLineOption toContact{
        QStringLiteral("to-contact"),
        QStringLiteral("A contact of the contact book (ctinfo.dat) to send to, by name (any "
                       "letter case where no name is the same); give it once per contact. "
                       "Sent after the --to numbers."),
        QStringLiteral("NAME")};
    QCommandLineOption user{
        QStringLiteral("user"),
        QStringLiteral("The portal account's e-mail address (default: the one the window "
                       "remembers). With --password-stdin no window is ever needed."),
        QStringLiteral("EMAIL")};
    QCommandLineOption message{QStringLiteral("message"),
                               QStringLiteral("The message; without it, standard input "
                                              "is the message."),
                               QStringLiteral("TEXT")};
    QCommandLineOption passwordStdin{
        QStringLiteral("password-stdin"),
        QStringLiteral("Read the password from the first line of standard input (the message, "
                       "when --message is not given, follows on the next lines).")};
    QCommandLineOption quiet{QStringLiteral("quiet"),
                             QStringLiteral("No progress lines; errors are still shown.")};
    QCommandLineOption timeout{
        QStringLiteral("timeout"),
        QStringLiteral("How long each step (the log-in, each message, a look at the outbox) "
                       "may wait for the portal, in seconds (default: the RequestTimeout "
                       "setting, else 60)."),
        QStringLiteral("SECONDS")};
    QCommandLineOption json{
        QStringLiteral("json"),
        QStringLiteral("Also write one JSON object a line per number on standard output: "
                       "number, outcome, reason, time (ISO 8601).")};
};

// The exit code when the command ends here (help, or a usage mistake); nothing when it
// goes on.
std::optional<int> parseSendCommand(QCommandLineParser& parser, const SendOptions& options,
                                    const QStringList& arguments)
{
    parser.setApplicationDescription(QStringLiteral(
        "Sends one message to each NUMBER in turn, then to each contact NAME, within one log-in "
        "to the portal, as the window's Send does, and records each outcome in rec.dat (only "
        "when that file exists in the working directory; when it does not, that is said once "
        "on standard error).\n"
        "It logs in with the e-mail address and the password the window remembers (\"Remember "
        "your password\"), or with --user and --password-stdin. Without --user, while the window "
        "runs on this display and is connected, the numbers go through it instead: its session, "
        "its status, its rec.dat. Progress on standard error, one line a "
        "number with its outcome and the portal's reason: 1/3 5551234 ok, "
        "2/3 9991234 refused: <reason>, 3/3 5550000 unsure: <reason>. A message whose reply "
        "was lost is looked for in the portal's outbox before anything is recorded, and is "
        "never sent twice.\n"
        "Exit codes: 0 every number sent, 1 any refused, failed or not sent, 2 wrong usage or "
        "input, 3 the portal refused the log-in or there are no credentials, 4 nothing could "
        "be decided (the portal unreachable, timed out, its certificate refused, or its pages "
        "changed), 5 at least one outcome unsure (look at the outbox before sending again)."));
    parser.addOptions({options.to, options.toContact, options.message, options.user,
                       options.passwordStdin, options.quiet, options.timeout, options.json});
    if (const auto done = parseCommand(parser, kSend, arguments))
        return done;
    if (!parser.positionalArguments().isEmpty())
        return usageError(kSend, QStringLiteral("unexpected argument '%1' (numbers go with --to)")
                                     .arg(parser.positionalArguments().constFirst()));
    return std::nullopt;
}

// The --timeout, or the setting; the exit code of a usage mistake when it is no whole
// number of seconds in range.
std::optional<int> readTimeout(const QCommandLineParser& parser, const SendOptions& options,
                               std::chrono::seconds& timeout)
{
    if (!parser.isSet(options.timeout)) {
        timeout = std::chrono::seconds(platform::requestTimeoutSeconds());
        return std::nullopt;
    }
    const std::optional<int> seconds = platform::parseRequestTimeout(parser.value(options.timeout));
    if (!seconds)
        return usageError(kSend, QStringLiteral("--timeout takes whole seconds from %1 to %2")
                                     .arg(platform::kMinRequestTimeout)
                                     .arg(platform::kMaxRequestTimeout));
    timeout = std::chrono::seconds(*seconds);
    return std::nullopt;
}

// Every contact of the book, in file order; the exit code (said) when there is none to
// read.
std::optional<int> readContactBook(QList<exchange::ContactEntry>& book)
{
    if (const auto end =
            recordFileEnd(records::kContactFileName,
                          CommandEnd::usage(QStringLiteral("--to-contact: ") +
                                            noRecordFileText(records::kContactFileName)),
                          kNothingSent))
        return endCommand(*end, kSend);
    const exchange::StreamEnd end =
        exchange::streamContacts([&book](const exchange::ContactEntry& entry) { book << entry; });
    if (end.failure != 0) {
        complain(records::fileErrorText(records::kContactFileName, end.failure) + kNothingSent);
        return kExitFailed;
    }
    return std::nullopt;
}

// The number of the contact named `name`; the exit code of a usage mistake when no
// contact or several with different numbers have it.
std::optional<int> contactNumber(const QList<exchange::ContactEntry>& book, const QString& name,
                                 QString& number)
{
    const ContactMatch match = findContact(book, name);
    if (!match.ambiguity.isEmpty())
        return usageError(kSend, QStringLiteral("--to-contact: ") + match.ambiguity);
    if (match.places.isEmpty())
        return usageError(kSend, QStringLiteral("--to-contact: no contact named '%1' in %2")
                                     .arg(name, QLatin1String(records::kContactFileName)));
    number = book.at(match.places.constFirst()).number;
    return std::nullopt;
}

// A number as given, checked and made plain into numbers; the exit code of a usage mistake
// naming what is wrong in it (and where it came from).
std::optional<int> addNumber(const QString& given, const QString& from, QStringList& numbers)
{
    const exchange::PhoneNumber number =
        exchange::checkPhoneNumber(given.normalized(QString::NormalizationForm_C));
    if (!number.problem.isEmpty())
        return usageError(kSend, from + number.problem);
    numbers << number.plain;
    return std::nullopt;
}

// The --to numbers and the numbers of the --to-contact contacts, in that order, plain,
// into numbers; the exit code of a usage mistake when one is empty, is no phone number or
// names no one contact, or none is given.
std::optional<int> readNumbers(const QCommandLineParser& parser, const SendOptions& options,
                               QStringList& numbers)
{
    for (const QString& given : parser.values(options.to)) {
        if (given.trimmed().isEmpty())
            return usageError(kSend, QStringLiteral("a --to NUMBER is empty"));
        // A line break or an escape in a number could forge a line of the progress report.
        if (holdsControlCharacter(given))
            return usageError(
                kSend, QStringLiteral("the number '%1' holds a control character").arg(given));
        if (const auto mistake = addNumber(given, QStringLiteral("--to: "), numbers))
            return mistake;
    }
    const QStringList names = parser.values(options.toContact);
    if (!names.isEmpty()) {
        QList<exchange::ContactEntry> contacts;
        if (const auto mistake = readContactBook(contacts))
            return mistake;
        for (const QString& name : names) {
            QString number;
            if (const auto mistake = contactNumber(contacts, name, number))
                return mistake;
            if (const auto mistake = addNumber(
                    number, QStringLiteral("--to-contact: the number of '%1': ").arg(name),
                    numbers))
                return mistake;
        }
    }
    if (numbers.isEmpty())
        return usageError(kSend,
                          QStringLiteral("give at least one --to NUMBER or --to-contact NAME"));
    return std::nullopt;
}

QString tooLong(int limit)
{
    return QStringLiteral("the message is longer than the %1 characters the portal takes")
        .arg(limit);
}

// The message, composed, into text, and with --password-stdin the password, both from
// standard input where the options say so; the exit code of a usage mistake when the
// input is no UTF-8 text or the message is empty, longer than limit or cannot be carried.
std::optional<int> readMessage(const QCommandLineParser& parser, const SendOptions& options,
                               int limit, QString& text, QString& password)
{
    const bool readInput = parser.isSet(options.passwordStdin) || !parser.isSet(options.message);
    if (readInput) {
        const qint64 most = kLongestPasswordLine + kBytesPerCharacter * (qint64(limit) + 1);
        const std::optional<StandardInput> input = readStandardInput(most);
        if (!input)
            return usageError(kSend, QStringLiteral("standard input is not UTF-8 text"));
        if (input->cut)
            return usageError(kSend, tooLong(limit));
        text = input->text;
        if (parser.isSet(options.passwordStdin)) {
            auto [line, rest] = splitFirstLine(text);
            password = line;
            text = rest;
        }
    }
    text =
        parser.isSet(options.message) ? parser.value(options.message) : withoutFinalLineBreak(text);
    text = text.normalized(QString::NormalizationForm_C);
    if (text.isEmpty())
        return usageError(kSend, QStringLiteral("the message is empty"));
    if (text.size() > limit)
        return usageError(kSend, tooLong(limit));
    if (const QString outside = exchange::charactersOutsideSingleByteSet(text); !outside.isEmpty())
        return usageError(kSend, outsideMessage(QStringLiteral("the message"), outside));
    return std::nullopt;
}

// The e-mail address (--user, or the one the window remembers) into user, and unless the
// password came on standard input, the remembered password; the exit code when the address
// given cannot be used (kExitUsage), or when the settings cannot be read or a credential
// is missing (kExitLoginRefused, said on standard error).
std::optional<int> readCredentials(const QCommandLineParser& parser, const SendOptions& options,
                                   QString& user, QString& password)
{
    const bool userGiven = parser.isSet(options.user);
    const bool passwordGiven = parser.isSet(options.passwordStdin);
    if (userGiven) {
        user = parser.value(options.user).normalized(QString::NormalizationForm_C);
        if (user.trimmed().isEmpty())
            return usageError(kSend, QStringLiteral("--user: the e-mail address is empty"));
        if (const QString outside = exchange::charactersOutsideSingleByteSet(user);
            !outside.isEmpty())
            return usageError(kSend, outsideMessage(QStringLiteral("--user"), outside));
        // Nothing of the window's is needed.
        if (passwordGiven)
            return std::nullopt;
    }
    if (platform::settingsFileIsForeign()) {
        complain(QStringLiteral("the settings in %1 are not used: another user owns the file, or "
                                "others may write to it")
                     .arg(platform::settingsFilePath()));
        return kExitLoginRefused;
    }
    platform::CredentialStore store;
    if (!store.open()) {
        complain(
            QStringLiteral("the settings in %1 cannot be read").arg(platform::settingsFilePath()));
        return kExitLoginRefused;
    }
    const QString rememberedUser = store.user();
    if (!userGiven)
        user = rememberedUser;
    // A remembered password belongs to the remembered address only.
    if (!passwordGiven && user == rememberedUser)
        password = store.password();
    store.close();
    if (user.isEmpty()) {
        complain(QStringLiteral("no e-mail address is remembered: give it with --user, or log "
                                "in once in the window"));
        return kExitLoginRefused;
    }
    if (password.isEmpty()) {
        complain(userGiven && user != rememberedUser
                     ? QStringLiteral("no password is remembered for %1: give it with "
                                      "--password-stdin")
                           .arg(user)
                     : QStringLiteral("no password is remembered: tick \"Remember your "
                                      "password\" in the window's log-in, or give it with "
                                      "--password-stdin"));
        return kExitLoginRefused;
    }
    return std::nullopt;
}

// Said once, before anything is sent: without rec.dat the outcomes are only told.
void sayWhenNothingIsRecorded(bool quiet)
{
    if (quiet ||
        exchange::recordFileState(records::kHistoryFileName) != exchange::RecordFileState::Missing)
        return;
    complain(noRecordFileText(records::kHistoryFileName) +
             QStringLiteral(": nothing will be recorded (history is kept only while that file "
                            "exists)"));
}

// One log-in and the message to each number, on a page of its own, until the last number
// has its outcome; the exit code.
int sendToEach(const portal::Credentials& credentials, const QStringList& numbers,
               const QString& text, const QString& domain, const portal::PortalContract& contract,
               bool quiet, bool json, std::chrono::seconds timeout)
{
    int exitCode = kExitFailed;
    portal::LoadedBrowser page;
    // The page reaches the portal's hosts, by the contract's scheme, and nothing else.
    page.setAllowedOrigins(portal::portalOrigins(domain, contract));
    SendSession session(page, numbers, text, domain,
                        {quiet ? nullptr : &err(), json ? &out() : nullptr});
    session.setRequestTimeout(timeout);
    QObject::connect(&session, &SendSession::finished, [&exitCode](int code) {
        exitCode = code;
        QCoreApplication::exit(code);
    });
    session.start(credentials);
    QCoreApplication::exec();
    if (!session.failure().isEmpty())
        complain(session.failure());
    return exitCode;
}

} // namespace

int runSend(const QStringList& arguments)
{
    QCommandLineParser parser;
    const SendOptions options;
    if (const auto done = parseSendCommand(parser, options, arguments))
        return *done;
    QStringList numbers;
    if (const auto mistake = readNumbers(parser, options, numbers))
        return *mistake;
    std::chrono::seconds timeout{};
    if (const auto mistake = readTimeout(parser, options, timeout))
        return *mistake;
    const portal::PortalContract contract = portal::portalContract();
    QString password;
    QString text;
    if (const auto mistake = readMessage(parser, options, contract.messageLimit, text, password))
        return *mistake;
    // The window warns and goes on with the default domain; a script's password must not
    // go to a portal nobody named.
    bool badDomain = false;
    const QString domain = platform::portalDomain(&badDomain);
    if (badDomain) {
        complain(QStringLiteral("the setting PortalDomain in %1 is not a plain host name; "
                                "nothing was sent")
                     .arg(platform::settingsFilePath()));
        return kExitUsage;
    }

    // A window that runs sends for the command line, in its own session at the portal and
    // into its own history; each of its steps may take several of its deadlines. An account
    // named with --user is logged into here: the window's may be another.
    const SendProgress::Output output{parser.isSet(options.quiet) ? nullptr : &err(),
                                      parser.isSet(options.json) ? &out() : nullptr};
    if (!parser.isSet(options.user)) {
        if (const std::optional<int> code =
                sendThroughRunningCopy(numbers, text, output, 4 * timeout))
            return *code;
    }

    if (const auto end = historyFileEnd())
        return endCommand(*end, kSend);
    QString user;
    if (const auto refused = readCredentials(parser, options, user, password))
        return *refused;
    sayWhenNothingIsRecorded(parser.isSet(options.quiet));

    // As in the window: what portal.ini got wrong is said, and the built-in values stand.
    if (const QString problems = portal::portalContractProblems(); !problems.isEmpty())
        complainEachLine(problems);

    return sendToEach({user, password}, numbers, text, domain, contract,
                      parser.isSet(options.quiet), parser.isSet(options.json), timeout);
}

} // namespace cli
