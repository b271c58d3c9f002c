#include "cli/command_line.h"

#include "cli/console.h"
#include "cli/exit_codes.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace cli {

QString programName()
{
    const QStringList arguments = QCoreApplication::arguments();
    return arguments.isEmpty() ? QStringLiteral("quorvalis")
                               : QFileInfo(arguments.constFirst()).fileName();
}

int usageError(const QString& command, const QString& message)
{
    complain(message);
    const QString where = command.isEmpty() ? programName() : programName() + u' ' + command;
    err() << "Try '" << where << " --help'.\n";
    err().flush();
    return kExitUsage;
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

std::optional<int> parseCommand(QCommandLineParser& parser, const QString& command,
                                const QStringList& arguments)
{
    const QCommandLineOption help = addHelp(parser);
    if (!parser.parse(arguments))
        return usageError(command, parser.errorText());
    if (parser.isSet(help)) {
        // The parser names the program alone in its usage line; the command belongs there.
        QString text = parser.helpText();
        const QString program = programName();
        text.replace(program + QLatin1String(" [options]"),
                     program + u' ' + command + QLatin1String(" [options]"));
        out() << text;
        return kExitOk;
    }
    return std::nullopt;
}

} // namespace cli
