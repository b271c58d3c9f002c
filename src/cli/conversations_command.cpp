// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/conversations_command.h"

#include "cli/command_line.h"
#include "cli/console.h"
#include "cli/exit_codes.h"
#include "core/conversations.h"
#include "portal/contract_file.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace cli {
namespace {

// Two commands print stored conversations to standard output, as tab-separated rows or as one
// compact JSON object per line. Both parse their arguments first, then load the whole book through
// loadBook and pick from it, runConversations by a search and runConversation by one person.
// Message text in rows goes through printable, so that a tab or line break inside it cannot upset
// the columns. The JSON keeps the full text and leaves the terminal's protection to writeOut.
const QString kConversations = QStringLiteral("conversations");
const QString kConversation = QStringLiteral("conversation");
// The start of a message a list line shows.
constexpr qsizetype kStartLength = 40;

// Local time to the minute. An invalid time gives an empty cell, so the tabs around it still stand
// and the later columns keep their places.
QString timeText(const QDateTime& time)
{
    return time.isValid() ? time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"))
                          : QString();
}

// Local time with seconds and, being local, no UTC offset. An invalid time becomes null rather
// than an empty string, so a script can tell it apart.
QJsonValue timeValue(const QDateTime& time)
{
    return time.isValid() ? QJsonValue(time.toLocalTime().toString(Qt::ISODate))
                          : QJsonValue(QJsonValue::Null);
}

QString startOf(const QString& text)
{
    // Made printable before it is measured, so the limit applies to what is shown.
    QString start = printable(text);
    // The ellipsis takes one of the 40 places: a text of 41 keeps its first 39 and gains the
    // ellipsis, one of exactly 40 stays whole.
    if (start.size() > kStartLength)
        start = start.left(kStartLength - 1) + QChar(0x2026);
    return start;
}

// A problem neither stops the command nor changes its exit code. It goes to standard error, so a
// script reading standard output does not meet it between the records.
core::ConversationBook loadBook()
{
    core::ConversationProblems problems;
    core::ConversationBook book = core::loadConversations(portal::portalContract(), problems);
    // What could not be read is left out, and said: the rest is still worth showing.
    for (const QString& problem : problems.problems)
        complain(problem);
    return book;
}

// Options of the command's own must be added before this call, because the arguments are parsed
// here. A returned value is the exit code to end with at once; an empty one means go on.
std::optional<int> parseJson(QCommandLineParser& parser, const QString& command,
                             const QStringList& arguments, const QString& description,
                             const QCommandLineOption& json)
{
    parser.setApplicationDescription(description);
    parser.addOption(json);
    return parseCommand(parser, command, arguments);
}

} // namespace

int runConversations(const QStringList& arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption json(QStringLiteral("json"),
                                  QStringLiteral("one JSON object a person (person, name, numbers, "
                                                 "time, last, count)"));
    const QCommandLineOption search(QStringLiteral("search"),
                                    QStringLiteral("only those whose name, numbers or texts hold "
                                                   "WORDS"),
                                    QStringLiteral("WORDS"));
    parser.addOption(search);
    if (const auto done = parseJson(parser, kConversations, arguments,
                                    QStringLiteral("Lists the people messages went to or came "
                                                   "from, newest first: name or number, the time "
                                                   "and start of the last message."),
                                    json))
        return *done;
    if (!parser.positionalArguments().isEmpty())
        return usageError(kConversations, QStringLiteral("unexpected argument '%1'")
                                              .arg(parser.positionalArguments().constFirst()));
    const core::ConversationBook book = loadBook();
    for (const core::Conversation& conversation : book.search(parser.value(search))) {
        // With no items the index is -1, for which value() gives a default item where at() would
        // assert.
        const core::ConversationItem last = conversation.items.value(conversation.items.size() - 1);
        if (parser.isSet(json)) {
            // QJsonObject keeps its keys sorted, so the line reads count, last, name, numbers,
            // person, time, whatever the order here.
            const QJsonObject line{
                {QStringLiteral("person"), conversation.person},
                {QStringLiteral("name"), conversation.name},
                {QStringLiteral("numbers"), QJsonArray::fromStringList(conversation.numbers)},
                {QStringLiteral("time"), timeValue(conversation.lastTime())},
                {QStringLiteral("last"), last.text},
                {QStringLiteral("count"), qint64(conversation.items.size())}};
            // The compact form escapes line breaks inside strings, so the one added here is the
            // only one in the record.
            writeOut(QString::fromUtf8(QJsonDocument(line).toJson(QJsonDocument::Compact)) +
                     QLatin1Char('\n'));
        } else {
            out() << printable(conversation.title()) << '\t' << timeText(conversation.lastTime())
                  << '\t' << startOf(last.text) << '\n';
        }
    }
    return kExitOk;
}

int runConversation(const QStringList& arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption json(QStringLiteral("json"),
                                  QStringLiteral("one JSON object a message (time, kind, number, "
                                                 "text)"));
    parser.addPositionalArgument(QStringLiteral("NUMBER|NAME"),
                                 QStringLiteral("A number in any form, or a contact's name."));
    if (const auto done = parseJson(parser, kConversation, arguments,
                                    QStringLiteral("Shows what went to and came from one person, "
                                                   "in time order: the time, sent, failed, "
                                                   "unsure, waiting or received, and the text."),
                                    json))
        return *done;
    const QStringList given = parser.positionalArguments();
    if (given.size() != 1)
        return usageError(kConversation, QStringLiteral("give one NUMBER or NAME"));
    const core::ConversationBook book = loadBook();
    const std::optional<core::Conversation> conversation = book.find(given.constFirst());
    // The arguments were well formed and only the lookup came up empty, so this ends with
    // kExitFailed, not as a usage error.
    if (!conversation) {
        complain(QStringLiteral("no messages with %1").arg(given.constFirst()));
        return kExitFailed;
    }
    for (const core::ConversationItem& item : conversation->items) {
        if (parser.isSet(json)) {
            const QJsonObject line{{QStringLiteral("time"), timeValue(item.time)},
                                   {QStringLiteral("kind"), core::kindName(item.kind)},
                                   {QStringLiteral("number"), item.number},
                                   {QStringLiteral("text"), item.text}};
            writeOut(QString::fromUtf8(QJsonDocument(line).toJson(QJsonDocument::Compact)) +
                     QLatin1Char('\n'));
        } else {
            // The text is not shortened as in the list of people, yet still takes one row.
            out() << timeText(item.time) << '\t' << core::kindName(item.kind) << '\t'
                  << printable(item.text) << '\n';
        }
    }
    return kExitOk;
}

} // namespace cli
