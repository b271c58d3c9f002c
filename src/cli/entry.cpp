#include "cli/entry.h"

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

bool isQtOption(std::string_view argument)
{
    if (!argument.starts_with('-'))
        return false;
    argument.remove_prefix(argument.starts_with("--") ? 2 : 1);
    argument = argument.substr(0, argument.find('='));
    for (const std::string_view option : kQtOptions) {
        if (argument == option)
            return true;
    }
    return false;
}

} // namespace

bool asksForRecordsFolder(const char* firstArgument)
{
    return firstArgument && std::string_view(firstArgument) == kRecordsInDocumentsOption;
}

bool isSmsLinkArgument(const char* argument)
{
    // The scheme in any letter case: "sms:", "SMS:".
    const std::string_view text(argument ? argument : "");
    constexpr std::string_view kScheme = "sms:";
    if (text.size() < kScheme.size())
        return false;
    for (std::size_t i = 0; i < kScheme.size(); ++i) {
        const char c = text[i];
        if ((c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c) != kScheme[i])
            return false;
    }
    return true;
}

bool isCommandLine(const char* firstArgument)
{
    return !asksForRecordsFolder(firstArgument) &&
           !isQtOption(firstArgument ? firstArgument : "") && !isSmsLinkArgument(firstArgument);
}

} // namespace cli
