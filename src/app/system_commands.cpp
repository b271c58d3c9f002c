// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/system_commands.h"

#include "app/window_commands.h"
#include "platform/ui/system_menu_surface.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QStringList>
#include <QWidget>

namespace app {

namespace {

// Keeps a system menu in step with a popup menu: the popup's captions become entries at
// construction, and a chosen command comes back through the surface to handle(). There it hides
// the window, triggers the popup's item or is left to the platform.
QStringList captionsOf(const QMenu& popup)
{
    QStringList captions;
    for (const QAction* action : popup.actions())
        captions << action->text();
    return captions;
}

} // namespace

// m_entries must be declared before m_surface, whose construction reads it.
SystemCommands::SystemCommands(QWidget& window, QMenu& popup, CanHide canHide)
    : QObject(&window), m_window(window), m_popup(popup), m_canHide(std::move(canHide)),
      m_entries(platform::buildSystemMenu(captionsOf(popup))),
      m_surface(
          platform::attachSystemMenu(window, m_entries, [self = QPointer(this)](unsigned command) {
              // The surface is the window's too and may
              // outlive this object while both go.
              return self && self->handle(command);
          }))
{
}

// Goes through the surface instead of calling handle() directly, so commands that handle() turns
// down can still get the platform's handling.
void SystemCommands::dispatch(unsigned command)
{
    m_surface->sendCommand(command);
}

bool SystemCommands::handle(unsigned command)
{
    using Kind = platform::SystemCommandDecision::Kind;
    // An empty m_canHide counts as yes; otherwise it is asked afresh for each command.
    const platform::SystemCommandDecision decision =
        platform::decideSystemCommand(command, m_entries, !m_canHide || m_canHide());
    switch (decision.kind) {
    case Kind::HideWindow:
        hideWindow(m_window);
        return true;
    case Kind::ClickItem: {
        const QList<QAction*> items = m_popup.actions();
        // The index dates from construction but is looked up in the popup's present items: with 5
        // items left, index 5 does nothing, yet the command still counts as handled.
        if (decision.popupIndex < items.size()) {
            QAction* item = items[decision.popupIndex];
            // A click on a disabled item does nothing, though its copy here looks enabled.
            if (item->isEnabled())
                item->trigger();
        }
        return true;
    }
    case Kind::Default:
        break;
    }
    return false;
}

} // namespace app
