// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/templates_command.h"

#include "cli/command_line.h"
#include "cli/console.h"
#include "cli/exit_codes.h"
#include "exchange/single_byte_text.h"
#include "platform/charset.h"
#include "platform/message_templates.h"
#include "platform/settings.h"

#include <QCommandLineParser>

namespace cli {
namespace {

// Lists, adds and removes the message templates kept in the settings. runTemplates reads the
// action and hands the remaining arguments to that action's function, which parses them with a
// parser of its own, refuses a settings file another user controls, and only then reads the list.
// Adding and removing change a copy of the whole list and write it back through store. Helpers
// that may end the command return an optional exit code: a value is passed straight up, nothing
// means go on.
const QString kTemplates = QStringLiteral("templates");

// The window's two phrases, which stand until the user changes the list.
QStringList builtInTemplates()
{
    return {QStringLiteral("How are you doing?"), QStringLiteral("Are you at home?")};
}

// Only a missing stored list falls back to the built-in phrases; one that is present but empty is
// returned empty. The first successful add therefore stores three entries: the two phrases and the
// new one.
QStringList currentTemplates()
{
    return platform::storedTemplates().value_or(builtInTemplates());
}

// Each action calls this after its arguments are accepted and before it reads the list, so a file
// others control is neither shown nor used as the base of a rewrite.
std::optional<int> refuseForeignSettings(const QString& command)
{
    if (!platform::settingsFileIsForeign())
        return std::nullopt;
    complain(QStringLiteral("%1: the settings in %2 are not used: another user owns the file, or "
                            "others may write to it")
                 .arg(command, platform::settingsFilePath()));
    return kExitFailed;
}

// One action's arguments: its help, and the TEXT it takes when it takes one.
std::optional<int> parseAction(const QString& action, const QString& description, bool takesText,
                               const QStringList& arguments, QString& text)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(description);
    if (takesText)
        parser.addPositionalArgument(QStringLiteral("TEXT"), QStringLiteral("The template."));
    const QString command = kTemplates + QLatin1Char(' ') + action;
    if (const auto done = parseCommand(parser, command, arguments))
        return done;
    const QStringList given = parser.positionalArguments();
    // A template of several words has to be quoted: add Hello there arrives as two arguments and
    // is refused, while add "Hello there" is one. An action without TEXT accepts none, and the
    // first extra argument is named.
    if (given.size() != (takesText ? 1 : 0))
        return usageError(
            command, takesText ? QStringLiteral("give the template as one TEXT")
                               : QStringLiteral("unexpected argument '%1'").arg(given.value(0)));
    // Composed here for add and remove alike, because the list is searched by exact comparison: an
    // e followed by a combining accent then matches the single character é.
    if (takesText)
        text = given.constFirst().normalized(QString::NormalizationForm_C);
    return std::nullopt;
}

// Writes the list and, once it is written, says what changed, as every command that
// changes something does.
int store(const QString& command, const QStringList& templates, const QString& done)
{
    if (platform::storeTemplates(templates)) {
        out() << done << '\n';
        out().flush();
        return kExitOk;
    }
    complain(QStringLiteral("%1: the settings in %2 cannot be written")
                 .arg(command, platform::settingsFilePath()));
    return kExitFailed;
}

int listTemplates(const QStringList& arguments)
{
    QString unused;
    if (const auto done = parseAction(
            QStringLiteral("list"),
            QStringLiteral("Lists the templates, one a line, in the order of the window's list."),
            false, arguments, unused))
        return *done;
    if (const auto refused = refuseForeignSettings(kTemplates + QLatin1String(" list")))
        return *refused;
    for (const QString& text : currentTemplates())
        out() << printable(text) << '\n';
    return kExitOk;
}

int addTemplate(const QStringList& arguments)
{
    const QString command = kTemplates + QLatin1String(" add");
    QString text;
    if (const auto done = parseAction(
            QStringLiteral("add"),
            QStringLiteral("Adds TEXT at the end of the templates. It may hold {name}, which a "
                           "send fills with each contact's name."),
            true, arguments, text))
        return *done;
    // Trimming serves the test alone; blanks around the text stay in the template, and remove must
    // be given them too.
    if (text.trimmed().isEmpty())
        return usageError(command, QStringLiteral("the template is empty"));
    // The message field holds one line.
    if (exchange::holdsControlCharacter(text))
        return usageError(command, QStringLiteral("the template holds a control character"));
    if (const QString outside = platform::charactersOutsideAnsi(text); !outside.isEmpty())
        return usageError(command, QStringLiteral("the template holds characters the portal "
                                                  "cannot carry: %1")
                                       .arg(platform::characterSample(outside)));
    if (const auto refused = refuseForeignSettings(command))
        return *refused;
    QStringList templates = currentTemplates();
    // The comparison is case-sensitive, so "Hello" and "hello" can both be in the list. A repeated
    // add counts as success, since the list already holds what was asked for, and nothing is
    // written.
    if (templates.contains(text)) {
        complain(QStringLiteral("%1: '%2' is a template already").arg(command, text));
        return kExitOk;
    }
    templates << text;
    return store(command, templates, QStringLiteral("template added: %1").arg(printable(text)));
}

int removeTemplate(const QStringList& arguments)
{
    const QString command = kTemplates + QLatin1String(" remove");
    QString text;
    if (const auto done = parseAction(QStringLiteral("remove"),
                                      QStringLiteral("Removes the template that is TEXT exactly."),
                                      true, arguments, text))
        return *done;
    if (const auto refused = refuseForeignSettings(command))
        return *refused;
    QStringList templates = currentTemplates();
    // Takes out the first equal entry. When there is none, the command fails before store, so the
    // settings stay as they were.
    if (!templates.removeOne(text)) {
        complain(QStringLiteral("%1: no template is '%2'").arg(command, text));
        return kExitFailed;
    }
    return store(command, templates, QStringLiteral("template removed: %1").arg(printable(text)));
}

} // namespace

int runTemplates(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral(
            "The ready-made texts of the window's message field, kept in the settings (%1). Until "
            "they are changed they are the window's two phrases.\n\nActions:\n"
            "  list                  list the templates\n"
            "  add TEXT              add a template (it may hold {name})\n"
            "  remove TEXT           remove a template\n\n"
            "'templates ACTION --help' tells more about each.")
            .arg(platform::settingsFilePath()));
    parser.addPositionalArgument(QStringLiteral("ACTION"), QStringLiteral("list, add or remove."));
    // Whatever follows the action is left unparsed for the action's own parser: "templates add
    // --help" shows the help of add, "templates --help" this one.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    if (const auto done = parseCommand(parser, kTemplates, arguments))
        return *done;
    QStringList rest = parser.positionalArguments();
    if (rest.isEmpty())
        return usageError(kTemplates, QStringLiteral("give an action: list, add or remove"));
    const QString action = rest.takeFirst();
    // The action's parser skips its first argument as the program's name, so that name goes back
    // in front: [program, add, Hi] becomes [program, Hi]. Without it, Hi would be skipped and add
    // would find no TEXT.
    rest.prepend(arguments.constFirst());
    if (action == QLatin1String("list"))
        return listTemplates(rest);
    if (action == QLatin1String("add"))
        return addTemplate(rest);
    if (action == QLatin1String("remove"))
        return removeTemplate(rest);
    return usageError(kTemplates, QStringLiteral("unknown action '%1'").arg(action));
}

} // namespace cli
