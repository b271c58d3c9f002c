// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/command_line.h"

#include "cli/console.h"
#include "cli/exit_codes.h"

#include <QCoreApplication>

#include <utility>

namespace cli {
namespace {

// The complaint about an option the parser does not know, naming it as it was typed:
// "--bogus" for --bogus=1, "-x" in "-xyz".
QString unknownOption(const QString& unknown, const QStringList& arguments)
{
    const QString text = QStringLiteral("unknown option '%1'");
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("--"))
            break;
        if (argument.startsWith(QLatin1String("--"))) {
            const QString typed = argument.section(u'=', 0, 0);
            if (typed.mid(2) == unknown)
                return text.arg(typed);
        } else if (argument.startsWith(u'-') && argument.size() > 1) {
            const QString typed = argument.section(u'=', 0, 0);
            if (typed.mid(1) == unknown)
                return text.arg(typed);
            if (unknown.size() == 1 && typed.contains(unknown))
                return text.arg(u'-' + unknown) + QStringLiteral(" in '%1'").arg(argument);
        }
    }
    return text.arg((unknown.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + unknown);
}

// The parser's complaint in the words of the other messages: the option as typed, no
// capital, no full stop.
QString parseError(const QCommandLineParser& parser, const QStringList& arguments)
{
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty())
        return unknownOption(unknown.constFirst(), arguments);
    QString text = parser.errorText();
    if (text.endsWith(u'.'))
        text.chop(1);
    if (!text.isEmpty())
        text[0] = text.at(0).toLower();
    return text;
}

} // namespace

QString programName()
{
    // The installed name, whatever path it was started by: a message or a help text that
    // names the build folder helps nobody.
    return QStringLiteral("quorvalis");
}

QString helpText(const QCommandLineParser& parser, const QString& command)
{
    // The parser names the program by the path it was started with, and alone; the usage
    // line names the program and the command.
    QString text = parser.helpText();
    const QStringList arguments = QCoreApplication::arguments();
    const QString started = QStringLiteral("Usage: ") +
                            (arguments.isEmpty() ? QString() : arguments.constFirst()) + u' ';
    if (text.startsWith(started)) {
        const QString named = command.isEmpty() ? programName() : programName() + u' ' + command;
        text.replace(0, started.size(), QStringLiteral("Usage: ") + named + u' ');
    }
    return text;
}

int parseFailure(const QCommandLineParser& parser, const QString& command,
                 const QStringList& arguments)
{
    return usageError(command, parseError(parser, arguments));
}

CommandEnd CommandEnd::help(QString text)
{
    return {Kind::Help, std::move(text), kExitOk};
}

CommandEnd CommandEnd::usage(QString message)
{
    return {Kind::Usage, std::move(message), kExitUsage};
}

CommandEnd CommandEnd::complaint(QString message, int exitCode)
{
    return {Kind::Complaint, std::move(message), exitCode};
}

int endCommand(const CommandEnd& end, const QString& command)
{
    switch (end.kind) {
    case CommandEnd::Kind::Help:
        out() << end.text;
        break;
    case CommandEnd::Kind::Usage: {
        complain(end.text);
        const QString where = command.isEmpty() ? programName() : programName() + u' ' + command;
        err() << "Try '" << where << " --help'.\n";
        err().flush();
        break;
    }
    case CommandEnd::Kind::Complaint:
        complain(end.text);
        break;
    }
    return end.exitCode;
}

int usageError(const QString& command, const QString& message)
{
    return endCommand(CommandEnd::usage(message), command);
}

QCommandLineOption addHelp(QCommandLineParser& parser)
{
    // Not the parser's own help option: that one also offers --help-all, which only a
    // parser that handles it itself (and then ends the process) understands.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows this help."));
    parser.addOption(help);
    return help;
}

std::optional<CommandEnd> parseArguments(QCommandLineParser& parser, const QString& command,
                                         const QStringList& arguments)
{
    const QCommandLineOption help = addHelp(parser);
    if (!parser.parse(arguments))
        return CommandEnd::usage(parseError(parser, arguments));
    if (parser.isSet(help))
        return CommandEnd::help(helpText(parser, command));
    return std::nullopt;
}

std::optional<int> parseCommand(QCommandLineParser& parser, const QString& command,
                                const QStringList& arguments)
{
    if (const std::optional<CommandEnd> end = parseArguments(parser, command, arguments))
        return endCommand(*end, command);
    return std::nullopt;
}

} // namespace cli
