// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/inbox_command.h"

#include "cli/command_line.h"
#include "cli/console.h"
#include "cli/exit_codes.h"
#include "core/inbox_take_in.h"
#include "instance/line_socket.h"
#include "instance/messages.h"
#include "platform/credential_store.h"
#include "platform/password_store.h"
#include "platform/settings.h"
#include "portal/connection.h"
#include "portal/contract_file.h"
#include "portal/inbox_messages.h"
#include "portal/loaded_browser.h"
#include "portal/portal_origins.h"
#include "portal/seen_inbox.h"
#include "records/history_file.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <chrono>
#include <optional>

namespace cli {
namespace {

// Gets the portal's inbox in one of two ways and prints it as lines or JSON. A running window is
// asked first; only when there is none, or it declines, does the command log in by itself. Both
// ways give either an Inbox or an exit code whose reason has already been told, so runInbox
// returns such a code without another word. What counts as new comes from the seen messages kept
// for the account, and a run without --new does not take the messages in.
const QString kInbox = QStringLiteral("inbox");

// The account travels with the messages because the record of seen messages is looked up by it. It
// comes from the window's answer or from the remembered credentials, depending on the way taken.
struct Inbox {
    QString account;
    QList<portal::InboxMessage> messages;
};

// The window's look at the inbox: nothing when no window runs or it declines (it is not
// connected); an end code when it answered with a failure.
std::optional<std::variant<Inbox, int>> throughRunningCopy(std::chrono::milliseconds wait)
{
    std::unique_ptr<instance::LineSocket> copy =
        instance::connectToRunningCopy(instance::kRunningCopyConnectWaitMs);
    if (!copy)
        return std::nullopt;
    copy->write(instance::inboxRequest());
    const std::optional<QJsonObject> line = copy->waitForLine(int(wait.count()));
    // Silence is an end code and not an empty result: a window that took the request but gave no
    // answer does not lead to a second log-in by this command.
    if (!line) {
        complain(QStringLiteral("the running window did not answer"));
        return kExitUndecided;
    }
    const instance::Answer answer = instance::readAnswer(*line);
    // Must stand before the next check, which would otherwise turn a declined request into
    // kExitUndecided and keep runInbox from logging in by itself.
    if (answer.kind == instance::Answer::Kind::Declined)
        return std::nullopt;
    if (answer.kind != instance::Answer::Kind::Inbox) {
        complain(answer.reason.isEmpty() ? QStringLiteral("the inbox could not be read")
                                         : answer.reason);
        return kExitUndecided;
    }
    return Inbox{answer.account, answer.inbox};
}

// A log-in of its own with the remembered credentials, one look at the inbox.
std::variant<Inbox, int> byItself()
{
    platform::CredentialStore store;
    // The order counts: when the settings file is foreign, the store is not opened at all.
    if (platform::settingsFileIsForeign() || !store.open()) {
        complain(
            QStringLiteral("the settings in %1 cannot be used").arg(platform::settingsFilePath()));
        return kExitLoginRefused;
    }
    // Read while the store is still open, as the password is fetched through it; the credentials
    // are complete before close().
    const portal::Credentials credentials{store.user(),
                                          platform::RememberedPassword(store).read(store.user())};
    store.close();
    if (!credentials.complete()) {
        complain(QStringLiteral("no log-in is remembered: tick \"Remember your password\" in the "
                                "window's log-in"));
        return kExitLoginRefused;
    }
    bool badDomain = false;
    const QString domain = platform::portalDomain(&badDomain);
    if (badDomain) {
        complain(QStringLiteral("the setting PortalDomain in %1 is not a plain host name")
                     .arg(platform::settingsFilePath()));
        return kExitUsage;
    }
    const portal::PortalContract contract = portal::portalContract();
    portal::LoadedBrowser page;
    page.setAllowedOrigins(portal::portalOrigins(domain, contract));
    records::HistoryFile history; // nothing is sent: nothing is recorded
    // Declared after the page and the history it is given, so it is destroyed before them.
    portal::Connection connection(page, history, domain, contract);
    connection.setRequestTimeout(std::chrono::seconds(platform::requestTimeoutSeconds()));

    // What is returned when no handler sets anything else, as when the inbox cannot be read after
    // an accepted log-in.
    std::variant<Inbox, int> result = kExitUndecided;
    bool looking = false;
    // An accepted log-in needs nothing here, as the ready handler takes over from there. Any other
    // outcome ends the event loop, with kExitLoginRefused for a refusal by the portal and
    // kExitUndecided for the rest.
    QObject::connect(
        &connection, &portal::Connection::loginEnded, [&](const portal::LoginOutcome& outcome) {
            if (outcome.kind == portal::LoginOutcome::Kind::Accepted)
                return;
            complain(QStringLiteral("the log-in did not go through: %1")
                         .arg(portal::outcomeWord(outcome.kind)));
            result = outcome.kind == portal::LoginOutcome::Kind::Refused ? kExitLoginRefused
                                                                         : kExitUndecided;
            QCoreApplication::exit();
        });
    QObject::connect(&connection, &portal::Connection::inboxLooked, [&](const QString& text) {
        result = Inbox{credentials.email, portal::inboxMessages(text, contract)};
        QCoreApplication::exit();
    });
    QObject::connect(&connection, &portal::Connection::ready, [&] {
        // The first ready starts the look. Another ready while looking is set means the look is
        // over and brought no text, so the command gives up instead of trying again.
        if (looking) {
            complain(QStringLiteral("the inbox could not be read"));
            QCoreApplication::exit();
            return;
        }
        // If the look could not be started, looking stays false and the next ready tries once
        // more.
        looking = connection.lookAtInbox();
    });
    // Started only after the three handlers are connected, so none of its signals is missed.
    // exec() then holds this function until a handler calls exit, and the handlers can use its
    // local variables meanwhile.
    connection.start(credentials);
    QCoreApplication::exec();
    return result;
}

// The text of an SMS is anyone's: on a terminal it goes as every command's portal text
// goes, its control characters shown as their codes.
void print(const QList<portal::InboxMessage>& messages, const QList<bool>& fresh, bool json)
{
    // fresh must be as long as messages, entry i belonging to message i. It shows only in the
    // JSON; the tab-joined lines do not say which messages are new.
    QString text;
    for (qsizetype i = 0; i < messages.size(); ++i) {
        const portal::InboxMessage& message = messages[i];
        if (json) {
            // A time the page shows but that reads as no date is only in the lines.
            const QJsonValue time = message.when.isValid()
                                        ? QJsonValue(message.when.toString(Qt::ISODate))
                                        : QJsonValue(QJsonValue::Null);
            const QJsonObject line{
                {QStringLiteral("sender"), message.sender},
                {QStringLiteral("time"), time},
                {QStringLiteral("text"), message.text},
                {QStringLiteral("lines"), QJsonArray::fromStringList(message.lines)},
                {QStringLiteral("new"), fresh[i]}};
            // The compact form has no line breaks of its own and escapes those in the message, so
            // each output line is one whole JSON object.
            text += QString::fromUtf8(QJsonDocument(line).toJson(QJsonDocument::Compact)) +
                    QLatin1Char('\n');
        } else {
            // Here the time is the text from the page, not the date read from it, so it appears
            // even where the JSON has null.
            text +=
                QStringList{message.sender, message.time, message.text}.join(QStringLiteral("\t")) +
                QLatin1Char('\n');
        }
    }
    writeOut(text);
}

} // namespace

int runInbox(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Shows the portal's inbox, oldest first, one message a line (sender, "
                       "time and text, joined by tabs), through the running window when there "
                       "is one."));
    const QCommandLineOption onlyNew(
        QStringLiteral("new"),
        QStringLiteral("only the messages not seen before; marks them seen"));
    const QCommandLineOption json(QStringLiteral("json"),
                                  QStringLiteral("one JSON object a message (sender, time, text, "
                                                 "lines, new)"));
    parser.addOptions({onlyNew, json});
    if (const auto done = parseCommand(parser, kInbox, arguments))
        return *done;
    if (!parser.positionalArguments().isEmpty())
        return usageError(kInbox, QStringLiteral("unexpected argument '%1'")
                                      .arg(parser.positionalArguments().constFirst()));

    // Four request timeouts, since the window may need several requests for one look: with a
    // timeout of 30 seconds the wait is 120 seconds.
    const auto wait = std::chrono::seconds(4 * platform::requestTimeoutSeconds());
    std::variant<Inbox, int> read = kExitUndecided;
    // Only an empty result leads to a log-in. An end code from the window counts as a result and
    // is returned below.
    if (auto relayed = throughRunningCopy(wait))
        read = std::move(*relayed);
    else
        read = byItself();
    if (const int* code = std::get_if<int>(&read))
        return *code;
    const Inbox& inbox = std::get<Inbox>(read);

    if (parser.isSet(onlyNew)) {
        const core::InboxTakenIn taken = core::takeInInbox(
            inbox.account, inbox.messages, QDateTime::currentDateTime(), platform::keepReceived());
        // Never looked at: everything is new.
        const QList<portal::InboxMessage> unseen = taken.unseen.value_or(inbox.messages);
        // Everything in this list is new by definition, hence a list of nothing but true in the
        // same length.
        print(unseen, QList<bool>(unseen.size(), true), parser.isSet(json));
        // A problem with keeping the received messages is told but leaves the exit code alone;
        // only a failure to keep what was seen makes it kExitFailed. The messages are printed by
        // then, and a later --new may show them again.
        if (!taken.keepProblem.isEmpty())
            complain(taken.keepProblem);
        if (!taken.seenKept) {
            complain(QStringLiteral("%1: what was seen could not be kept")
                         .arg(portal::SeenInbox(inbox.account).path()));
            return kExitFailed;
        }
        return kExitOk;
    }
    // Only asks which messages were seen before. With no answer the list is empty, so no message
    // counts as seen.
    const QStringList before = portal::SeenInbox(inbox.account)
                                   .seenAmong(portal::seenCandidates(inbox.messages))
                                   .value_or(QStringList());
    const QList<portal::InboxMessage> unseen = portal::unseenMessages(inbox.messages, before);
    QList<bool> fresh;
    {
        // Which of all are new, in order: the unseen are a sub-sequence of all.
        qsizetype next = 0;
        for (const portal::InboxMessage& message : inbox.messages) {
            // Walks both lists with one index into unseen. For all = A B C D and unseen = B D: A
            // is not B, so false; B matches and next becomes 1; C is not D, so false; D matches
            // and next becomes 2. The size is tested first because next ends up one past the last
            // unseen message.
            const bool isNew = next < unseen.size() && unseen[next] == message;
            fresh << isNew;
            next += isNew ? 1 : 0;
        }
    }
    print(inbox.messages, fresh, parser.isSet(json));
    return kExitOk;
}

} // namespace cli
