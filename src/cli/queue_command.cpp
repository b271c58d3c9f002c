// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/queue_command.h"

#include "cli/command_line.h"
#include "cli/console.h"
#include "cli/exit_codes.h"
#include "cli/send_request.h"
#include "cli/text_table.h"
#include "cli/window_waiting_list.h"
#include "records/io_error.h"
#include "records/waiting_list_file.h"
#include "records/waiting_rules.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <vector>

namespace cli {
namespace {

using records::WaitingListFile;
using records::WaitingMessage;

const QString kQueue = QStringLiteral("queue");

// Qt writes no offset for plain local time in ISO form, so the time is pinned to its own offset
// first: 07:30 UTC read in a zone two hours ahead becomes 09:30:00+02:00. An invalid time, such as
// a since that was never set, gives an empty string.
QString isoTime(const QDateTime& time)
{
    return time.isValid() ? time.toLocalTime()
                                .toOffsetFromUtc(time.toLocalTime().offsetFromUtc())
                                .toString(Qt::ISODate)
                          : QString();
}

int fileFailure(const WaitingListFile& file, const platform::FileError& error)
{
    // A journal or folder open to others: the words name it, with its mode, themselves.
    if (error.fault == platform::FileFault::OpenToOthers) {
        complain(file.errorText(error));
        return kExitFailed;
    }
    const QByteArray name = QFileInfo(file.path()).fileName().toUtf8();
    complain(QStringLiteral("%1 (%2)").arg(
        records::fileErrorText(name.constData(), records::ioErrorCode(error)), file.path()));
    return kExitFailed;
}

QString stateText(const WaitingMessage& item)
{
    switch (item.state) {
    case WaitingMessage::State::Due:
        return QStringLiteral("due");
    case WaitingMessage::State::Waiting:
        return QStringLiteral("waiting for the portal since %1").arg(isoTime(item.since));
    case WaitingMessage::State::Held:
        // Held for a reason of its own (it failed the check when read back), or too late.
        return item.reason.isEmpty() ? QStringLiteral("late")
                                     : QStringLiteral("held: %1").arg(item.reason);
    case WaitingMessage::State::Posted:
        return QStringLiteral("on its way");
    case WaitingMessage::State::Unsure:
        return QStringLiteral("unsure");
    }
    return {};
}

std::vector<const WaitingMessage*> byTime(const WaitingListFile& file)
{
    std::vector<const WaitingMessage*> items;
    for (const auto& [id, item] : file.items())
        items.push_back(&item);
    std::stable_sort(
        items.begin(), items.end(),
        [](const WaitingMessage* a, const WaitingMessage* b) { return a->due < b->due; });
    return items;
}

int list(const WaitingListFile& file, bool json)
{
    const auto items = byTime(file);
    if (json) {
        out() << "[\n";
        bool first = true;
        for (const WaitingMessage* item : items) {
            const QJsonObject line{
                {QStringLiteral("id"), item->id},
                {QStringLiteral("number"), item->number},
                {QStringLiteral("message"), item->message},
                {QStringLiteral("due"), isoTime(item->due)},
                {QStringLiteral("state"), records::stateName(item->state)},
                {QStringLiteral("since"), isoTime(item->since)},
                {QStringLiteral("origin"), records::originName(item->origin)},
                {QStringLiteral("reason"), item->reason},
            };
            out() << (first ? "" : ",\n") << QJsonDocument(line).toJson(QJsonDocument::Compact);
            first = false;
        }
        out() << (first ? "" : "\n") << "]\n";
        return kExitOk;
    }
    if (items.empty()) {
        complain(QStringLiteral("no message is waiting"));
        return kExitOk;
    }
    TableStream table(out(),
                      {QStringLiteral("Id"), QStringLiteral("When"), QStringLiteral("Number"),
                       QStringLiteral("Message"), QStringLiteral("State")});
    for (const WaitingMessage* item : items)
        table.addRow({item->id, isoTime(item->due), item->number,
                      records::messageStart(item->message), stateText(*item)});
    table.finish();
    return kExitOk;
}

} // namespace

int queueMessages(const SendRequest& request)
{
    if (!request.atNote.isEmpty())
        complain(request.atNote);
    WaitingListFile file;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (qsizetype i = 0; i < request.numbers.size(); ++i) {
        const QString& number = request.numbers.at(i);
        WaitingMessage item;
        item.number = number;
        // The message as it goes to this number ({name} filled for a contact).
        item.message = request.messages.value(i, request.message);
        item.due = *request.at;
        item.created = now;
        if (const platform::FileResult failed = file.put(item))
            return fileFailure(file, *failed);
        if (request.json)
            out() << QJsonDocument(QJsonObject{{QStringLiteral("id"), item.id},
                                               {QStringLiteral("number"), number},
                                               {QStringLiteral("due"), isoTime(item.due)}})
                         .toJson(QJsonDocument::Compact)
                  << '\n';
        else
            out() << item.id << '\n';
    }
    return kExitOk;
}

int runQueue(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "The waiting outbox: messages for later (send --at) and messages that wait for the "
        "portal, which the running window sends.\n"
        "  list            every waiting message: id, time, number, the start of the message, "
        "state (the default)\n"
        "  remove ID       takes the message out; it is not sent\n"
        "  send-now ID     sends it at the window's next chance (also a late or unsure one: "
        "look at the portal's outbox first)"));
    parser.addPositionalArgument(QStringLiteral("ACTION"),
                                 QStringLiteral("list, remove ID or send-now ID."));
    const QCommandLineOption json(QStringLiteral("json"),
                                  QStringLiteral("list: a JSON array, one message a line "
                                                 "(id, number, message, due, state, since)."));
    parser.addOption(json);
    if (const auto done = parseCommand(parser, kQueue, arguments))
        return *done;
    QStringList rest = parser.positionalArguments();
    const QString action = rest.isEmpty() ? QStringLiteral("list") : rest.takeFirst();
    const bool listing = action == QLatin1String("list");
    if (!listing && action != QLatin1String("remove") && action != QLatin1String("send-now"))
        return usageError(kQueue, QStringLiteral("unknown action '%1'").arg(action));
    if (listing ? !rest.isEmpty() : rest.size() != 1)
        return usageError(kQueue, listing ? QStringLiteral("list takes no argument")
                                          : QStringLiteral("%1 takes one ID").arg(action));
    if (!listing && parser.isSet(json))
        return usageError(kQueue, QStringLiteral("--json goes with list"));

    // A list the running window does not read would show and change what never goes.
    if (const auto refused = refuseAnotherWaitingList(kQueue))
        return *refused;
    WaitingListFile file;
    if (const platform::FileResult failed = file.refresh())
        return fileFailure(file, *failed);
    if (listing)
        return list(file, parser.isSet(json));

    const QString id = rest.constFirst();
    const WaitingMessage* found = file.find(id);
    if (!found)
        return usageError(kQueue, QStringLiteral("no waiting message '%1'").arg(id));
    platform::FileResult result;
    bool lost = false;
    if (action == QLatin1String("remove")) {
        result = file.drop(id);
    } else {
        if (found->state == WaitingMessage::State::Posted) {
            complain(QStringLiteral("'%1' is on its way already").arg(id));
            return kExitFailed;
        }
        WaitingMessage item = *found;
        item.state = WaitingMessage::State::Due;
        item.due = QDateTime::currentDateTimeUtc();
        item.tries = 0;
        item.since = {};
        item.next = {};
        result = file.put(item, &lost);
    }
    if (result)
        return fileFailure(file, *result);
    // The window wrote the line between the read and this write (it went, or its state
    // changed): nothing was written, so nothing may be told as done.
    if (lost) {
        complain(QStringLiteral("'%1' changed meanwhile; nothing done (see queue list)").arg(id));
        return kExitFailed;
    }
    return kExitOk;
}

} // namespace cli
