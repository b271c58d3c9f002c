// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/send_request.h"

#include "cli/console.h"
#include "cli/contact_lookup.h"
#include "cli/exit_codes.h"
#include "cli/record_file_check.h"
#include "core/message_check.h"
#include "exchange/contact_list.h"
#include "exchange/phone_number.h"
#include "exchange/record_files.h"
#include "exchange/send_check.h"
#include "exchange/single_byte_text.h"
#include "platform/settings.h"
#include "records/contact_book.h"
#include "records/io_error.h"
#include "records/waiting_rules.h"

#include <QCommandLineParser>
#include <QIODevice>
#include <QStringDecoder>

#include <utility>

namespace cli {
namespace {

// The password line that --password-stdin reads before the message, at its longest.
constexpr qint64 kLongestPasswordLine = 4096;
// UTF-8 bytes a character of the message may take, a decomposed letter with its marks
// included, so that a message within the limit is always read whole.
constexpr qint64 kBytesPerCharacter = 8;

struct StandardInput {
    QString text;
    bool cut = false; // more was there than was read
};

// The input as text, at most `most` bytes of it: what lies beyond is never read, so a huge
// input costs nothing. Nothing when it is not UTF-8 (a character cut in two at the limit is
// no mistake).
std::optional<StandardInput> readStandardInput(QIODevice& input, qint64 most)
{
    if (!input.isReadable())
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
    return QStringLiteral("%1 holds characters the portal cannot carry: %2")
        .arg(what, exchange::spacedCharacters(characters));
}

QString tooLong(int limit)
{
    return QStringLiteral("the message is longer than the %1 characters the portal takes")
        .arg(limit);
}

// The check's reason, naming the number as the user wrote it rather than as it was made
// plain: "'+49 30 12' cannot be a phone number".
QString reasonNaming(core::Refusal refusal, const QString& given)
{
    refusal.number = given;
    return core::refusalReason(refusal);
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
                       "number, outcome, reason, time (ISO 8601). With --dry-run: number, "
                       "message, characters, encoding, parts, then the total of parts.")};
    QCommandLineOption dryRun{
        QStringLiteral("dry-run"),
        QStringLiteral("Send nothing: tell, for each number, the message as it would go, its "
                       "characters, its encoding (gsm or unicode) and its SMS parts, and the "
                       "total of parts.")};
    QCommandLineOption at{
        QStringLiteral("at"),
        QStringLiteral("Send at TIME instead of now: the messages wait in the outbox, one "
                       "id a line on standard output, and the running window sends them (one "
                       "due while no window runs goes at its next start). TIME is ISO 8601 "
                       "(2026-12-24T18:00, local time unless an offset is given) or HH:MM, "
                       "the next such time."),
        QStringLiteral("TIME")};
};

// A recipient as the options give it: its number made plain and, for a contact, its name.
struct Recipient {
    QString number;
    QString given; // as written (a contact's as the book holds it), for messages
    std::optional<QString> name;
};

// The help's text and the options, into the parser.
void describe(QCommandLineParser& parser, const SendOptions& options)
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
        "never sent twice. Without a window each message goes into the waiting outbox before "
        "the log-in (killed, the next start sends it); while another running copy sends the "
        "waiting outbox, send waits for it at most --timeout, then leaves the messages there "
        "for it (with --user: sends nothing).\n"
        "Exit codes: 0 every number sent, 1 any refused, failed or not sent, 2 wrong usage or "
        "input, 3 the portal refused the log-in or there are no credentials, 4 nothing could "
        "be decided (the portal unreachable, timed out, its certificate refused, or its pages "
        "changed), 5 at least one outcome unsure (look at the outbox before sending again), 6 "
        "left in the waiting outbox for the copy that sends it."));
    parser.addOptions({options.to, options.toContact, options.message, options.user,
                       options.passwordStdin, options.quiet, options.timeout, options.json,
                       options.dryRun, options.at});
}

// Every contact of the book, in file order; the end when there is none to read.
std::variant<QList<exchange::ContactEntry>, CommandEnd> readContactBook()
{
    if (auto end = recordFileEnd(records::kContactFileName,
                                 CommandEnd::usage(QStringLiteral("--to-contact: ") +
                                                   noRecordFileText(records::kContactFileName)),
                                 kNothingSent))
        return *std::move(end);
    QList<exchange::ContactEntry> book;
    const exchange::StreamEnd end =
        exchange::streamContacts([&book](const exchange::ContactEntry& entry) { book << entry; });
    if (end.failure != 0)
        return CommandEnd::complaint(
            records::fileErrorText(records::kContactFileName, end.failure) + kNothingSent,
            kExitFailed);
    return book;
}

// The number of the contact named `name`, as the book holds it; the end when no contact or
// several with different numbers have the name.
std::variant<exchange::ContactEntry, CommandEnd>
contactNamed(const QList<exchange::ContactEntry>& book, const QString& name)
{
    const ContactMatch match = findContact(book, name);
    if (!match.ambiguity.isEmpty())
        return CommandEnd::usage(QStringLiteral("--to-contact: ") + match.ambiguity);
    if (match.places.isEmpty())
        return CommandEnd::usage(QStringLiteral("--to-contact: no contact named '%1' in %2")
                                     .arg(name, QLatin1String(records::kContactFileName)));
    return book.at(match.places.constFirst());
}

// A number as given, checked and made plain, into recipients; the end naming what is wrong
// in it (and where it came from). Its part of the message's check is met here already, so a
// bad number is named before standard input is read.
std::optional<CommandEnd> addRecipient(const QString& given, const QString& from,
                                       std::optional<QString> name,
                                       const portal::PortalContract& contract,
                                       QList<Recipient>& recipients)
{
    const exchange::PhoneNumber number = exchange::checkSendNumber(given);
    if (!number.problem.isEmpty())
        return CommandEnd::usage(from + number.problem);
    if (const core::MessageCheck checked = core::checkNumber(number.plain, contract);
        checked.refusal)
        return CommandEnd::usage(from + reasonNaming(*checked.refusal, given));
    recipients << Recipient{number.plain, given, std::move(name)};
    return std::nullopt;
}

// The --to numbers and the numbers of the --to-contact contacts, in that order, into
// recipients; the end when one is empty, is no phone number or names no one contact, or
// none is given.
std::optional<CommandEnd> readRecipients(const QCommandLineParser& parser,
                                         const SendOptions& options,
                                         const portal::PortalContract& contract,
                                         QList<Recipient>& recipients)
{
    for (const QString& given : parser.values(options.to)) {
        if (given.trimmed().isEmpty())
            return CommandEnd::usage(QStringLiteral("a --to NUMBER is empty"));
        if (auto mistake =
                addRecipient(given, QStringLiteral("--to: "), std::nullopt, contract, recipients))
            return mistake;
    }
    const QStringList names = parser.values(options.toContact);
    if (!names.isEmpty()) {
        const auto book = readContactBook();
        if (const auto* end = std::get_if<CommandEnd>(&book))
            return *end;
        const auto& contacts = std::get<QList<exchange::ContactEntry>>(book);
        for (const QString& name : names) {
            const auto contact = contactNamed(contacts, name);
            if (const auto* end = std::get_if<CommandEnd>(&contact))
                return *end;
            const auto& entry = std::get<exchange::ContactEntry>(contact);
            if (auto mistake = addRecipient(
                    entry.number, QStringLiteral("--to-contact: the number of '%1': ").arg(name),
                    entry.name, contract, recipients))
                return mistake;
        }
    }
    if (recipients.isEmpty())
        return CommandEnd::usage(
            QStringLiteral("give at least one --to NUMBER or --to-contact NAME"));
    return std::nullopt;
}

// The contact book for {name}, read once, when a message first asks for a name: a missing
// book has no contacts; one that cannot be read ends the command as the other reads of it
// do.
class CommandLineBook final : public core::ContactNames {
public:
    core::ContactsRead read() override
    {
        if (!m_read) {
            m_read.emplace();
            if (exchange::recordFileState(records::kContactFileName) !=
                exchange::RecordFileState::Missing) {
                auto book = readContactBook();
                if (auto* end = std::get_if<CommandEnd>(&book)) {
                    m_read->failure = end->text;
                    m_end = std::move(*end);
                } else {
                    m_read->contacts = std::get<QList<exchange::ContactEntry>>(std::move(book));
                }
            }
        }
        return *m_read;
    }

    // How the command ends because the book could not be read.
    const std::optional<CommandEnd>& end() const { return m_end; }

private:
    std::optional<core::ContactsRead> m_read;
    std::optional<CommandEnd> m_end;
};

// Each recipient's message through the one check of a message, as the window's would go:
// the number in the portal's form, {name} filled with its contact's name; into the request.
// The end when the check refuses one.
std::optional<CommandEnd> checkMessages(const QList<Recipient>& recipients,
                                        const portal::PortalContract& contract,
                                        SendRequest& request)
{
    CommandLineBook book;
    for (const Recipient& recipient : recipients) {
        core::MessageCheck checked;
        if (recipient.name) {
            // Named by the user: the name is that contact's, even where another contact
            // shares the number.
            core::ListedNames chosen({exchange::ContactEntry{*recipient.name, recipient.given}});
            checked = core::checkMessage(recipient.number, request.message, contract, chosen);
        } else {
            checked = core::checkMessage(recipient.number, request.message, contract, book);
        }
        if (!checked.refusal) {
            request.numbers << checked.number;
            request.messages << checked.message;
            continue;
        }
        const core::Refusal& refusal = *checked.refusal;
        if (refusal.kind == core::Refusal::Kind::ContactBookUnreadable && book.end())
            return *book.end();
        QString reason = reasonNaming(refusal, recipient.given);
        // The message as it goes to one number of several, or with a name filled in: which.
        if (refusal.kind == core::Refusal::Kind::MessageNotTaken &&
            (recipients.size() > 1 || recipient.name))
            reason += QStringLiteral(" (to %1)").arg(recipient.given);
        return CommandEnd::usage(reason);
    }
    return std::nullopt;
}

// The --timeout, or the setting; the end when it is no whole number of seconds in range.
std::variant<std::chrono::seconds, CommandEnd> readTimeout(const QCommandLineParser& parser,
                                                           const SendOptions& options)
{
    if (!parser.isSet(options.timeout))
        return std::chrono::seconds(platform::requestTimeoutSeconds());
    const std::optional<int> seconds = platform::parseRequestTimeout(parser.value(options.timeout));
    if (!seconds)
        return CommandEnd::usage(QStringLiteral("--timeout takes whole seconds from %1 to %2")
                                     .arg(platform::kMinRequestTimeout)
                                     .arg(platform::kMaxRequestTimeout));
    return std::chrono::seconds(*seconds);
}

// The message, composed, and with --password-stdin the password, both from the input
// where the options say so, into the request; the end when the input is no UTF-8 text or
// holds more than a message of limit characters. What the message may be is the message
// check's to say, for each number.
std::optional<CommandEnd> readMessage(const QCommandLineParser& parser, const SendOptions& options,
                                      int limit, QIODevice& input, SendRequest& request)
{
    QString text;
    if (parser.isSet(options.passwordStdin) || !parser.isSet(options.message)) {
        const qint64 most = kLongestPasswordLine + kBytesPerCharacter * (qint64(limit) + 1);
        const std::optional<StandardInput> read = readStandardInput(input, most);
        if (!read)
            return CommandEnd::usage(QStringLiteral("standard input is not UTF-8 text"));
        if (read->cut)
            return CommandEnd::usage(tooLong(limit));
        text = read->text;
        if (parser.isSet(options.passwordStdin)) {
            auto [line, rest] = splitFirstLine(text);
            request.password = line;
            text = rest;
        }
    }
    text =
        parser.isSet(options.message) ? parser.value(options.message) : withoutFinalLineBreak(text);
    request.message = text.normalized(QString::NormalizationForm_C);
    return std::nullopt;
}

// --user, composed, into the request; the end when it is empty or cannot be carried.
std::optional<CommandEnd> readUser(const QCommandLineParser& parser, const SendOptions& options,
                                   SendRequest& request)
{
    if (!parser.isSet(options.user))
        return std::nullopt;
    const QString user = parser.value(options.user).normalized(QString::NormalizationForm_C);
    if (user.trimmed().isEmpty())
        return CommandEnd::usage(QStringLiteral("--user: the e-mail address is empty"));
    if (const QString outside = exchange::charactersOutsideSingleByteSet(user); !outside.isEmpty())
        return CommandEnd::usage(outsideMessage(QStringLiteral("--user"), outside));
    request.user = user;
    return std::nullopt;
}

} // namespace

std::variant<SendRequest, CommandEnd> parseSendRequest(const QStringList& arguments,
                                                       int messageLimit, QIODevice& input,
                                                       const QDateTime& now)
{
    portal::PortalContract contract;
    contract.messageLimit = messageLimit;
    return parseSendRequest(arguments, contract, input, now);
}

std::variant<SendRequest, CommandEnd> parseSendRequest(const QStringList& arguments,
                                                       const portal::PortalContract& contract,
                                                       QIODevice& input, const QDateTime& now)
{
    const int messageLimit = contract.messageLimit;
    QCommandLineParser parser;
    const SendOptions options;
    describe(parser, options);
    if (auto end = parseArguments(parser, kSendCommand, arguments))
        return *std::move(end);
    if (!parser.positionalArguments().isEmpty())
        return CommandEnd::usage(QStringLiteral("unexpected argument '%1' (numbers go with --to)")
                                     .arg(parser.positionalArguments().constFirst()));

    SendRequest request;
    request.quiet = parser.isSet(options.quiet);
    request.json = parser.isSet(options.json);
    request.dryRun = parser.isSet(options.dryRun);
    QList<Recipient> recipients;
    if (auto end = readRecipients(parser, options, contract, recipients))
        return *std::move(end);
    const auto timeout = readTimeout(parser, options);
    if (const auto* end = std::get_if<CommandEnd>(&timeout))
        return *end;
    request.timeout = std::get<std::chrono::seconds>(timeout);
    if (auto end = readMessage(parser, options, messageLimit, input, request))
        return *std::move(end);
    if (auto end = checkMessages(recipients, contract, request))
        return *std::move(end);
    if (auto end = readUser(parser, options, request))
        return *std::move(end);
    if (parser.isSet(options.at)) {
        const QString given = parser.value(options.at);
        const std::optional<records::SendTime> at = records::parseSendTime(given, now);
        if (!at)
            return CommandEnd::usage(
                QStringLiteral("--at takes an ISO 8601 date and time or HH:MM, not '%1'")
                    .arg(given));
        // A message for a time gone by would go at once: a mistyped year is no "now".
        if (records::sendTimeIsPast(at->at, now))
            return CommandEnd::complaint(
                QStringLiteral("--at %1 is in the past%2").arg(given, kNothingSent), kExitUsage);
        request.at = at->at;
        if (at->movedOutOfGap)
            request.atNote =
                QStringLiteral("%1 does not occur on %2 (the clocks go forward): the messages go "
                               "at %3")
                    .arg(given, at->at.date().toString(Qt::ISODate),
                         at->at.time().toString(QStringLiteral("HH:mm")));
        // The window's session sends a waiting message: it logs in with its own account.
        if (request.user || request.password)
            return CommandEnd::usage(
                QStringLiteral("--at goes with the window's account: no --user or "
                               "--password-stdin"));
    }
    // As many numbers as a request relayed to the running copy may name.
    if (const QString problem =
            exchange::sendRequestProblem(request.numbers.size(), request.messages.size());
        !problem.isEmpty())
        return CommandEnd::usage(problem);
    return request;
}

} // namespace cli
