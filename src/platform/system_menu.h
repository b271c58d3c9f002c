// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace platform {

// System commands as the window's system menu delivers them (compared whole, never masked).
inline constexpr unsigned kScSize = 0xF000;
inline constexpr unsigned kScMove = 0xF010;
inline constexpr unsigned kScMinimize = 0xF020;
inline constexpr unsigned kScMaximize = 0xF030;
inline constexpr unsigned kScClose = 0xF060;
inline constexpr unsigned kScRestore = 0xF120;

// One entry of the window's system menu. popupIndex is the index of the popup item the
// entry mirrors, or -1 for the window's own commands.
struct SystemMenuEntry {
    unsigned command;
    QString caption;
    int popupIndex;
};

// The identifier of the entry that mirrors popup item `popupIndex`: unique to the item,
// below every system command, and with the low four bits clear (the native menu keeps
// those for itself).
unsigned mirroredItemCommand(int popupIndex);

// The edited system menu: Move, Minimize, Close, then every popup caption but the first
// ("Show the Window"), in menu order.
std::vector<SystemMenuEntry> buildSystemMenu(const QStringList& popupCaptions);

// What a system command does to the main window.
struct SystemCommandDecision {
    enum class Kind {
        HideWindow, // minimize and maximize hide the window instead (when it can hide)
        ClickItem,  // a mirrored entry runs its popup item
        Default,    // everything else: the platform's own processing
    };
    Kind kind;
    int popupIndex = -1; // for ClickItem
};

// `windowCanHide` is false while there is nowhere to bring a hidden window back from (no
// notification area): minimize and maximize then get the platform's own processing too,
// so the window never vanishes beyond reach.
SystemCommandDecision decideSystemCommand(unsigned command,
                                          const std::vector<SystemMenuEntry>& menu,
                                          bool windowCanHide = true);

} // namespace platform
