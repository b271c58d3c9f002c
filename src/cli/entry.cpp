// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/entry.h"

#include "cli/command_line.h"
#include "cli/console.h"

#include <QString>

#include <string_view>

namespace cli {
namespace {

// The options QGuiApplication and QApplication take for themselves, with one dash or two,
// alone or as "-name=value".
constexpr std::string_view kQtOptions[] = {
    "platform",      "platformpluginpath",
    "platformtheme", "plugin",
    "qmljsdebugger", "qwindowgeometry",
    "qwindowicon",   "qwindowtitle",
    "reverse",       "session",
    "display",       "geometry",
    "title",         "name",
    "visual",        "ncols",
    "cmap",          "im",
    "nograb",        "dograb",
    "sync",          "style",
    "stylesheet",    "widgetcount",
    "testability",   "fn",
    "font",          "bg",
    "background",    "fg",
    "foreground",    "btn",
    "button",
};

// Compares the bare name, case-sensitively and as a whole: "--style=fusion" and "-style" both
// become "style" and match, while "--styles" does not.
bool isQtOption(std::string_view argument)
{
    if (!argument.starts_with('-'))
        return false;
    argument.remove_prefix(argument.starts_with("--") ? 2 : 1);
    // Without a '=' find returns npos, and substr then keeps the whole rest.
    argument = argument.substr(0, argument.find('='));
    for (const std::string_view option : kQtOptions) {
        if (argument == option)
            return true;
    }
    return false;
}

} // namespace

// The null test comes first because a string_view must not be built from a null pointer.
bool asksForRecordsFolder(const char* firstArgument)
{
    return firstArgument && (std::string_view(firstArgument) == kRecordsInDocumentsOption ||
                             startedByBus(firstArgument));
}

bool startedByBus(const char* firstArgument)
{
    return firstArgument && std::string_view(firstArgument) == kStartedByBusOption;
}

// Returns the exit code for the first argument not accepted, or nothing when all pass. Qt's own
// options are not let through here, so the application object must have taken them out of argv
// before.
std::optional<int> rejectLeftOverArguments(int argc, const char* const* argv)
{
    for (int i = 1; i < argc; ++i) {
        if (i == 1 && asksForRecordsFolder(argv[i]))
            continue;
        // A link given by a browser or xdg-open, alone or after the records option.
        if (i <= 2 && isSmsLinkArgument(argv[i]))
            continue;
        const std::string_view argument(argv[i]);
        const QString shown = printable(QString::fromLocal8Bit(argv[i]));
        return usageError(QString(), argument.starts_with('-')
                                         ? QStringLiteral("unknown option '%1'").arg(shown)
                                         : QStringLiteral("unexpected argument '%1'").arg(shown));
    }
    return std::nullopt;
}

// A null argument is read as empty text and is no link. Only the start is compared, so
// "SMS:+15550100" passes and "sms" is too short.
bool isSmsLinkArgument(const char* argument)
{
    // The scheme in any letter case: "sms:", "SMS:".
    const std::string_view text(argument ? argument : "");
    constexpr std::string_view kScheme = "sms:";
    if (text.size() < kScheme.size())
        return false;
    for (std::size_t i = 0; i < kScheme.size(); ++i) {
        const char c = text[i];
        // Folds only A to Z by hand, so the result does not depend on the locale.
        if ((c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c) != kScheme[i])
            return false;
    }
    return true;
}

// Whatever the three tests do not claim counts as a command, a misspelt word included. A null
// argument fails all three and so gives true.
bool isCommandLine(const char* firstArgument)
{
    return !asksForRecordsFolder(firstArgument) &&
           !isQtOption(firstArgument ? firstArgument : "") && !isSmsLinkArgument(firstArgument);
}

} // namespace cli
