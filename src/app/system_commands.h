// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/system_menu.h"

#include <QObject>

#include <functional>
#include <vector>

class QMenu;
class QWidget;

namespace platform {
class SystemMenuSurface;
}

namespace app {

// The main window's system menu: Move, Minimize, Close and a copy of every popup item but
// the first. Minimize and maximize hide the window instead, as long as it can hide (see
// below); a copied entry runs its popup item (nothing while that item is disabled); the
// rest gets the platform's own handling. Owned by the window.
class SystemCommands : public QObject {
    Q_OBJECT
public:
    // Asked at each minimize or maximize: may the window hide now? (Not while there is no
    // notification icon to bring it back.)
    using CanHide = std::function<bool()>;

    // Mirrors the popup's items as they are now; `popup` must live as long as the window.
    // Without `canHide` the window may always hide.
    SystemCommands(QWidget& window, QMenu& popup, CanHide canHide = {});

    const std::vector<platform::SystemMenuEntry>& entries() const { return m_entries; }

    // Delivers a system command as the menu would.
    void dispatch(unsigned command);

private:
    bool handle(unsigned command);

    QWidget& m_window;
    QMenu& m_popup;
    CanHide m_canHide;
    std::vector<platform::SystemMenuEntry> m_entries;
    platform::SystemMenuSurface* m_surface;
};

} // namespace app
