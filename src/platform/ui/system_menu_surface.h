// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/system_menu.h"

#include <functional>
#include <vector>

class QWidget;

namespace platform {

// The window's system menu as this platform offers it: it shows the entries and hands
// each chosen command to a handler; a command the handler does not take (returns false)
// gets the platform's default processing. One implementation per OS.
class SystemMenuSurface {
public:
    using CommandHandler = std::function<bool(unsigned command)>;

    virtual ~SystemMenuSurface() = default;

    // Delivers a command exactly as if it had been chosen from the menu.
    virtual void sendCommand(unsigned command) = 0;

protected:
    SystemMenuSurface() = default;
};

// Attaches the menu to `window`. The surface is owned by the window and dies with it.
SystemMenuSurface* attachSystemMenu(QWidget& window, const std::vector<SystemMenuEntry>& entries,
                                    SystemMenuSurface::CommandHandler handler);

} // namespace platform
