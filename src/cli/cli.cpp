// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli.h"

#include "platform/diagnostics.h"

#include "cli/command_line.h"
#include "cli/console.h"
#include "cli/contacts_command.h"
#include "cli/conversations_command.h"
#include "cli/exit_codes.h"
#include "cli/history_command.h"
#include "cli/inbox_command.h"
#include "cli/queue_command.h"
#include "cli/send_command.h"
#include "cli/templates_command.h"
#include "portal/webengine/webengine_environment.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>

#include <cstring>
#include <memory>

namespace cli {
namespace {

// The command list is kept by hand and nothing ties it to the comparisons in dispatch(): a new
// command needs a line here, a branch there and its name in the COMMAND argument's help. The
// parser puts this text into the general help only; a command's own help comes from the parser
// that command sets up.
const QString kDescription = QStringLiteral(
    "Sends SMS through the operator's web portal.\n\n"
    "Commands:\n"
    "  send                  send a message to one or more numbers\n"
    "  history               show or export the send history (rec.dat)\n"
    "  contacts              list, add, import or remove contacts (ctinfo.dat)\n"
    "  inbox                 show the portal's inbox (--new: only what is new)\n"
    "  conversations         list the people messages went to or came from\n"
    "  conversation          show what went to and came from one person\n"
    "  templates             list, add or remove the message field's templates\n"
    "  queue                 list, remove or send now the messages waiting to go\n\n"
    "'COMMAND --help' tells more about each. Exit codes: 0 done, 1 something did not go "
    "through, 2 wrong usage or input, 3 the portal refused the log-in, 4 nothing could be "
    "decided (the portal unreachable, timed out, its certificate refused or its pages "
    "changed), 5 an outcome unsure, 6 left in the waiting outbox for the copy that sends "
    "it.\n\n"
    "Without a command, or with Qt's own options only (-style, -platform, -display, ...), "
    "the window starts; with --records-in-documents (the desktop menu's start) it works in "
    "Quorvalis in the documents folder. An sms: link (sms:NUMBER?body=TEXT, as a browser "
    "hands it over) puts its number and message into the running window's strip, or starts "
    "the window with them; it never sends.");

// Parses only the options in front of the command, then hands what follows to that command's run
// function and passes its exit code back. `arguments` must start with the program's name, as
// QCoreApplication::arguments() gives it.
int dispatch(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(kDescription);
    parser.addPositionalArgument(
        QStringLiteral("COMMAND"),
        QStringLiteral("send, history, contacts, templates, queue, inbox, conversations or "
                       "conversation."));
    // Parsing stops at the command's name, so in "quorvalis send --help" the --help stays in the
    // positional list and reaches runSend(). Otherwise it would show the general help, and an
    // option that only the command knows would fail here as unknown.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Shows the program's version."));
    parser.addOption(version);
    const QCommandLineOption help = addHelp(parser);
    // parse() only reports a failure, whereas process() would print and end the process itself,
    // skipping run()'s flush and its exit code.
    if (!parser.parse(arguments))
        return parseFailure(parser, QString(), arguments);
    // Help is tested before the version, and both before the command: "-h -v" shows the help, and
    // "--version send" sends nothing.
    if (parser.isSet(help)) {
        out() << helpText(parser, QString());
        return kExitOk;
    }
    if (parser.isSet(version)) {
        out() << programName() << ' ' << QCoreApplication::applicationVersion() << '\n';
        return kExitOk;
    }

    QStringList rest = parser.positionalArguments();
    // A lone "--" also ends up here. takeFirst() below needs a list that is not empty.
    if (rest.isEmpty())
        return usageError(
            QString(),
            QStringLiteral("give a command: send, history, contacts, templates, queue or inbox"));
    const QString command = rest.takeFirst();
    // A parser skips the first entry as the program's name. For "quorvalis send --help" the list
    // goes from [send, --help] to [--help] to [quorvalis, --help]; without the name in front,
    // --help would be skipped.
    rest.prepend(arguments.constFirst());
    // Names match whole and in their exact case, so "Send" falls through to the usage error at the
    // end.
    if (command == QLatin1String("send"))
        return runSend(rest);
    if (command == QLatin1String("history"))
        return runHistory(rest);
    if (command == QLatin1String("contacts"))
        return runContacts(rest);
    if (command == QLatin1String("templates"))
        return runTemplates(rest);
    if (command == QLatin1String("queue"))
        return runQueue(rest);
    if (command == QLatin1String("inbox"))
        return runInbox(rest);
    if (command == QLatin1String("conversations"))
        return runConversations(rest);
    if (command == QLatin1String("conversation"))
        return runConversation(rest);
    return usageError(QString(), QStringLiteral("unknown command '%1'").arg(command));
}

} // namespace

int run(int argc, char** argv)
{
    // Only a send needs the browser, and with it a GUI application; it draws nothing and
    // needs no display. The other commands stay a plain core application.
    const bool sending =
        argc > 1 && (std::strcmp(argv[1], "send") == 0 || std::strcmp(argv[1], "inbox") == 0);
    // Held here so that the application object outlives the whole command and goes only when run()
    // returns.
    std::unique_ptr<QCoreApplication> app;
    if (sending) {
        // Qt picks its platform plugin while QGuiApplication is constructed, so the environment
        // has to be ready before that. This replaces a value the user has set.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Where a display is set, the offscreen platform opens an X connection and GLX,
        // which took a send started from a desktop's terminal a third of a second before
        // anything else. Nothing is drawn: the page goes without, as it does where no
        // display is (ssh, cron).
        qputenv("QT_QPA_OFFSCREEN_NO_GLX", "1");
        portal::prepareWebEngineEnvironment();
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("quorvalis"));
    // Set before dispatch(), which prints it for --version. QV_VERSION has to be a string literal,
    // as QStringLiteral works at compile time.
    QCoreApplication::setApplicationVersion(QStringLiteral(QV_VERSION));
    qCDebug(lcCli) << "command" << (argc > 1 ? argv[1] : "");
    // Qt's list rather than argv: it is already decoded to QString, and QGuiApplication has taken
    // out the options it handles itself. It needs the application object to exist.
    const int code = dispatch(QCoreApplication::arguments());
    qCDebug(lcCli) << "exit" << code;
    flushConsole();
    return code;
}

} // namespace cli
