// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <optional>

namespace cli {

// How a command ends before it has done anything: what it says, where, and its exit code.
struct CommandEnd {
    enum class Kind {
        Help,      // the text on standard output
        Usage,     // a complaint and the hint to the command's help
        Complaint, // a complaint alone
    };
    Kind kind;
    QString text;
    int exitCode;

    static CommandEnd help(QString text);
    static CommandEnd usage(QString message);
    static CommandEnd complaint(QString message, int exitCode);
};

// Says what the end says, for the command (empty for none); its exit code.
int endCommand(const CommandEnd& end, const QString& command);

// Parses one command's arguments (the program's name first, then what follows the
// command's words). --help gives the command's help and kExitOk; an unknown or incomplete
// option gives a message and kExitUsage. Nothing when the command should go on. Says nothing.
std::optional<CommandEnd> parseArguments(QCommandLineParser& parser, const QString& command,
                                         const QStringList& arguments);

// Parses one command's arguments (the program's name first, then what follows the
// command's words). --help prints the command's help and gives kExitOk; an unknown or
// incomplete option gives a message, a hint and kExitUsage. Nothing when the command
// should go on.
std::optional<int> parseCommand(QCommandLineParser& parser, const QString& command,
                                const QStringList& arguments);

// -h, --help, added to the parser.
QCommandLineOption addHelp(QCommandLineParser& parser);

// A usage mistake the parser cannot see (a missing or extra argument): says the message and
// the hint to the command's help; kExitUsage.
int usageError(const QString& command, const QString& message);

// The program's name for messages and help: "quorvalis", however it was started.
QString programName();

// The parser's help with the program and the command (empty for none) in its usage line.
QString helpText(const QCommandLineParser& parser, const QString& command);

// A failed parse as a usage error: the option as it was typed (arguments as given to the
// parser), the hint, and kExitUsage.
int parseFailure(const QCommandLineParser& parser, const QString& command,
                 const QStringList& arguments);

} // namespace cli
