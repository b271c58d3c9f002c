// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system_menu.h"

#include <QCoreApplication>

#include <algorithm>

namespace platform {

namespace {
// Far below the system commands (0xF000 and up) and clear of the small identifiers the
// native menus give their own separators.
constexpr unsigned kMirroredBase = 0x1000;
} // namespace

// Builds the window menu's entries and decides what a chosen command does, without touching a
// window. Both halves rest on the same numbers: buildSystemMenu stores each in its entry, and
// decideSystemCommand finds the entry by it and returns the popup index. Index 3, for example,
// becomes 0x1000 + 0x30 = 0x1030.
unsigned mirroredItemCommand(int popupIndex)
{
    return kMirroredBase + (static_cast<unsigned>(popupIndex) << 4);
}

std::vector<SystemMenuEntry> buildSystemMenu(const QStringList& popupCaptions)
{
    std::vector<SystemMenuEntry> menu{
        {kScMove, QCoreApplication::translate("platform::SystemMenu", "&Move"), -1},
        {kScMinimize, QCoreApplication::translate("platform::SystemMenu", "Mi&nimize"), -1},
        {kScClose, QCoreApplication::translate("platform::SystemMenu", "&Close"), -1},
    };
    // Each entry keeps its index in the full caption list, though item 0 is left out, so ClickItem
    // names the right popup item.
    for (int i = 1; i < popupCaptions.size(); ++i)
        menu.push_back({mirroredItemCommand(i), popupCaptions[i], i});
    return menu;
}

SystemCommandDecision
decideSystemCommand(unsigned command, const std::vector<SystemMenuEntry>& menu, bool windowCanHide)
{
    using Kind = SystemCommandDecision::Kind;
    const auto mirrored = std::find_if(menu.begin(), menu.end(), [command](const auto& entry) {
        // The window's own entries carry -1 and never match.
        return entry.popupIndex >= 0 && entry.command == command;
    });
    if (command == kScMinimize || command == kScMaximize)
        return {windowCanHide ? Kind::HideWindow : Kind::Default};
    if (mirrored != menu.end())
        return {Kind::ClickItem, mirrored->popupIndex};
    return {Kind::Default};
}

} // namespace platform
