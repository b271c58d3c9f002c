// SPDX-License-Identifier: GPL-3.0-or-later
// Where the window manager owns the title bar and its menu: the entries are offered as a
// menu of our own (Alt+Space, at the window's top-left corner), and the title bar's
// minimize and maximize, which arrive here as state changes rather than as commands, are
// turned into the commands they stand for.
#include "platform/ui/system_menu_surface.h"

#include <QEvent>
#include <QKeySequence>
#include <QMenu>
#include <QShortcut>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace platform {
namespace {

class QtSystemMenu final : public QObject, public SystemMenuSurface {
public:
    QtSystemMenu(QWidget& window, const std::vector<SystemMenuEntry>& entries,
                 CommandHandler handler)
        : QObject(&window), m_window(window), m_handler(std::move(handler)),
          m_menu(new QMenu(&window))
    {
        m_menu->setObjectName(QStringLiteral("systemMenu"));
        for (const SystemMenuEntry& entry : entries) {
            QAction* action = m_menu->addAction(entry.caption);
            const unsigned command = entry.command;
            connect(action, &QAction::triggered, this, [this, command] { sendCommand(command); });
        }
        auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), &window);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this,
                [this] { m_menu->popup(m_window.frameGeometry().topLeft()); });
        window.installEventFilter(this);
    }

    void sendCommand(unsigned command) override
    {
        if (!m_handler(command))
            defaultProcessing(command);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_window && event->type() == QEvent::WindowStateChange &&
            (m_window.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))) {
            // Queued: hiding a window from inside its own state change is not reliable
            // with every window manager.
            QTimer::singleShot(0, this, [this] { stateChangedToCommand(); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void stateChangedToCommand()
    {
        const Qt::WindowStates state = m_window.windowState();
        const unsigned command = (state & Qt::WindowMinimized)   ? kScMinimize
                                 : (state & Qt::WindowMaximized) ? kScMaximize
                                                                 : 0;
        // A taker hides the window (out of that state first); without one the state
        // simply stays as the window manager made it.
        if (command != 0)
            m_handler(command);
    }

    void defaultProcessing(unsigned command)
    {
        switch (command) {
        case kScMove:
            if (QWindow* handle = m_window.windowHandle())
                handle->startSystemMove();
            break;
        case kScMinimize:
            m_window.showMinimized();
            break;
        case kScMaximize:
            m_window.showMaximized();
            break;
        case kScRestore:
            m_window.showNormal();
            break;
        case kScClose:
            m_window.close();
            break;
        default:
            break;
        }
    }

    QWidget& m_window;
    CommandHandler m_handler;
    QMenu* m_menu;
};

} // namespace

SystemMenuSurface* attachSystemMenu(QWidget& window, const std::vector<SystemMenuEntry>& entries,
                                    SystemMenuSurface::CommandHandler handler)
{
    return new QtSystemMenu(window, entries, std::move(handler));
}

} // namespace platform
