// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/send_command.h"

#include "cli/bus_send.h"
#include "cli/command_line.h"
#include "cli/console.h"
#include "cli/exit_codes.h"
#include "cli/queue_command.h"
#include "cli/record_file_check.h"
#include "cli/remote_send.h"
#include "cli/send_request.h"
#include "cli/send_session.h"
#include "cli/window_waiting_list.h"
#include "exchange/record_files.h"
#include "platform/credential_store.h"
#include "platform/password_store.h"
#include "platform/settings.h"
#include "portal/contract_file.h"
#include "portal/credentials.h"
#include "portal/loaded_browser.h"
#include "portal/message_cost.h"
#include "portal/portal_origins.h"
#include "portal/webengine/webengine_environment.h"
#include "records/history_file.h"
#include "records/io_error.h"
#include "records/record_file.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <optional>
#include <variant>

namespace cli {
namespace {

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

// The account to log in with: the request's, else what the window remembers (a remembered
// password for the remembered address only); the end when the settings cannot be read or
// a credential is missing.
std::variant<portal::Credentials, CommandEnd> credentialsFor(const SendRequest& request)
{
    // Nothing of the window's is needed.
    if (request.user && request.password)
        return portal::Credentials{*request.user, *request.password};
    if (platform::settingsFileIsForeign())
        return CommandEnd::complaint(
            QStringLiteral("the settings in %1 are not used: another user owns the file, or "
                           "others may write to it")
                .arg(platform::settingsFilePath()),
            kExitLoginRefused);
    platform::CredentialStore store;
    if (!store.open())
        return CommandEnd::complaint(
            QStringLiteral("the settings in %1 cannot be read").arg(platform::settingsFilePath()),
            kExitLoginRefused);
    const QString rememberedUser = store.user();
    const QString user = request.user.value_or(rememberedUser);
    // Where the window keeps it: the keyring holds one per address, the settings one for
    // the remembered address.
    const QString password =
        request.password ? *request.password : platform::RememberedPassword(store).read(user);
    store.close();
    if (user.isEmpty())
        return CommandEnd::complaint(
            QStringLiteral("no e-mail address is remembered: give it with --user, or log in once "
                           "in the window"),
            kExitLoginRefused);
    if (password.isEmpty())
        return CommandEnd::complaint(
            request.user && user != rememberedUser
                ? QStringLiteral("no password is remembered for %1: give it with "
                                 "--password-stdin")
                      .arg(user)
                : QStringLiteral("no password is remembered: tick \"Remember your password\" in "
                                 "the window's log-in, or give it with --password-stdin"),
            kExitLoginRefused);
    return portal::Credentials{user, password};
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
int sendToEach(const portal::Credentials& credentials, const SendRequest& request,
               const QString& domain, const portal::PortalContract& contract)
{
    // The browser would end at once, saying only that in its own words: the user is told
    // what is wrong and how to mend it, before anything goes.
    if (const QString refusal = portal::sandboxRefusal(); !refusal.isEmpty()) {
        complain(refusal + QStringLiteral("; nothing was sent"));
        return kExitUndecided;
    }
    int exitCode = kExitFailed;
    portal::LoadedBrowser page;
    // The page reaches the portal's hosts, by the contract's scheme, and nothing else.
    page.setAllowedOrigins(portal::portalOrigins(domain, contract));
    page.setPageScripts(contract.pageScripts);
    SendSession session(page, request.numbers, request.messages, domain,
                        {request.quiet ? nullptr : &err(), request.json ? &out() : nullptr});
    session.setRequestTimeout(request.timeout);
    // An account named here may be another than that of the copy that sends.
    session.setLeaveToSendingCopy(!request.user);
    if (!request.quiet)
        QObject::connect(&session, &SendSession::said, [](const QString& text) { complain(text); });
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

// --dry-run: each number with its message and what it costs, then the total of parts;
// nothing is sent and no account is needed.
int tellCosts(const SendRequest& request, const portal::PortalContract& contract)
{
    int total = 0;
    for (qsizetype i = 0; i < request.numbers.size(); ++i) {
        const QString& message = request.messages.at(i);
        const portal::MessageCost cost = portal::messageCost(message, contract);
        total += cost.parts;
        const QString encoding = portal::encodingWord(cost.encoding);
        if (request.json) {
            QJsonObject line{{QStringLiteral("number"), request.numbers.at(i)},
                             {QStringLiteral("message"), message},
                             {QStringLiteral("characters"), cost.characters},
                             {QStringLiteral("encoding"), encoding}};
            if (cost.partsCounted)
                line.insert(QStringLiteral("parts"), cost.parts);
            out() << QJsonDocument(line).toJson(QJsonDocument::Compact) << '\n';
        } else {
            out() << printable(request.numbers.at(i)) << ": " << cost.characters << " characters, "
                  << encoding;
            if (cost.partsCounted)
                out() << ", " << cost.parts << (cost.parts == 1 ? " part" : " parts");
            out() << ": " << printable(message) << '\n';
        }
    }
    const bool counted = contract.partLength > 0 || contract.counting == portal::PartCounting::Gsm;
    if (request.json) {
        if (counted)
            out() << QJsonDocument(QJsonObject{{QStringLiteral("total_parts"), total}})
                         .toJson(QJsonDocument::Compact)
                  << '\n';
    } else {
        out() << (counted
                      ? QStringLiteral("total: %1 %2").arg(total).arg(total == 1 ? "part" : "parts")
                      : QStringLiteral("total: parts not counted (the portal counts "
                                       "characters)"))
              << '\n';
    }
    return kExitOk;
}

} // namespace

int runSend(const QStringList& arguments)
{
    const portal::PortalContract contract = portal::portalContract();
    // Read only where the options leave the password or the message to it; one that cannot
    // be opened reads as nothing.
    QFile input;
    static_cast<void>(input.open(stdin, QIODevice::ReadOnly));
    const auto parsed = parseSendRequest(arguments, contract, input);
    if (const auto* end = std::get_if<CommandEnd>(&parsed))
        return endCommand(*end, kSendCommand);
    const SendRequest& request = std::get<SendRequest>(parsed);
    if (request.dryRun)
        return tellCosts(request, contract);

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

    // For later: into the outbox, which the running window (or the next one) sends from;
    // never into one the running window does not read.
    if (request.at) {
        if (const auto refused = refuseAnotherWaitingList(kSendCommand))
            return *refused;
        return queueMessages(request);
    }

    // A window that runs sends for the command line, in its own session at the portal and
    // into its own history; each of its steps may take several of its deadlines. An account
    // named with --user is logged into here: the window's may be another.
    if (!request.user) {
        const SendProgress::Output output{request.quiet ? nullptr : &err(),
                                          request.json ? &out() : nullptr};
        if (const std::optional<int> code = sendThroughRunningCopy(
                request.numbers, request.messages, output, 4 * request.timeout))
            return *code;
        // No window on the socket here; one on the session bus is as good.
        if (const std::optional<int> code = sendThroughSessionBus(request.numbers, request.messages,
                                                                  output, 4 * request.timeout))
            return *code;
    }

    if (const auto end = historyFileEnd())
        return endCommand(*end, kSendCommand);
    const auto credentials = credentialsFor(request);
    if (const auto* end = std::get_if<CommandEnd>(&credentials))
        return endCommand(*end, kSendCommand);
    // Said only where this command logs in itself: through the window or into the outbox, no
    // password leaves from here.
    if (!request.quiet && portal::passwordTravelsInClear(domain, contract))
        complain(QStringLiteral("warning: the password travels unencrypted: portal.ini says "
                                "Scheme = http for a portal on another machine"));
    sayWhenNothingIsRecorded(request.quiet);

    // As in the window: what portal.ini got wrong is said, and the built-in values stand.
    if (const QString problems = portal::portalContractProblems(); !problems.isEmpty())
        complainEachLine(problems);

    return sendToEach(std::get<portal::Credentials>(credentials), request, domain, contract);
}

} // namespace cli
