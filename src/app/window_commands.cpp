// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window_commands.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <chrono>

namespace app {

namespace {
constexpr Qt::WindowStates kMinimizedOrMaximized = Qt::WindowMinimized | Qt::WindowMaximized;

// The longest a menu waits for the word that the program lost the focus.
constexpr std::chrono::milliseconds kFocusSettles{500};

// A window of the program's had the focus and has left the screen (the strip just
// minimized or hidden): the window system's word that the program lost the focus is still
// on its way. On X11 it comes up to 400 ms later, and coming after a menu opened it closes
// the menu at once.
bool focusLossOnItsWay()
{
    const QWindow* focus = QGuiApplication::focusWindow();
    return QGuiApplication::applicationState() == Qt::ApplicationActive && focus &&
           !focus->isVisible();
}

// Opens the popup at `at`, once a focus loss on its way has come (or kFocusSettles has
// passed), so that it stays open.
void popupOnceFocusSettles(QMenu& popup, const QPoint& at)
{
    if (!focusLossOnItsWay()) {
        popup.popup(at);
        return;
    }
    auto* waiting = new QObject(&popup);
    const auto open = [waiting, at, menu = QPointer<QMenu>(&popup)] {
        if (waiting->property("opened").toBool())
            return;
        waiting->setProperty("opened", true);
        waiting->deleteLater();
        // Out of the focus change's own handling, which would close it again.
        QTimer::singleShot(0, menu, [menu, at] { menu->popup(at); });
    };
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, waiting, open);
    QTimer::singleShot(kFocusSettles, waiting, open);
}
} // namespace

void showTheWindow(QWidget& window)
{
    window.show();
    // Only these two bits are cleared, so another state such as full screen survives.
    if (window.windowState() & kMinimizedOrMaximized)
        window.setWindowState(window.windowState() & ~kMinimizedOrMaximized);
    window.raise();
    window.activateWindow();
}

void hideWindow(QWidget& window)
{
    if (window.windowState() & kMinimizedOrMaximized)
        window.setWindowState(window.windowState() & ~kMinimizedOrMaximized);
    window.hide();
}

void toggleWindow(QWidget& window)
{
    // Qt counts a minimized window as visible, so toggling one hides it and does not restore it.
    if (window.isVisible())
        hideWindow(window);
    else
        showTheWindow(window);
}

Qt::WindowFlags windowFlagsForTray(Qt::WindowFlags flags, bool trayAvailable)
{
    // The window type is a value of several bits, and Qt::Tool contains the bit of Qt::Window.
    // Without clearing the old type, adding Qt::Window to a tool window would leave it a tool
    // window. Hints outside the mask are kept.
    return (flags & ~Qt::WindowType_Mask) | (trayAvailable ? Qt::Tool : Qt::Window);
}

void adaptWindowToTray(QWidget& window, bool trayAvailable)
{
    const Qt::WindowFlags wanted = windowFlagsForTray(window.windowFlags(), trayAvailable);
    if (wanted == window.windowFlags())
        return;
    // Must be read before the flags change, because that change hides the window. A minimized
    // window counts as not shown here.
    const bool shown = window.isVisible() && !window.isMinimized();
    if (trayAvailable && !shown)
        hideWindow(window);
    // A new window kind hides the window; it comes back as it was, minimized instead of
    // hidden when there is no notification area.
    window.setWindowFlags(wanted);
    // The case left out is a window not shown while a tray is available: it stays hidden, to be
    // brought back from the icon.
    if (shown)
        window.show();
    else if (!trayAvailable)
        window.showMinimized();
}

void popupAtCursor(QMenu& popup)
{
    popupOnceFocusSettles(popup, QCursor::pos());
}

bool compositorPlacesWindows()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void popupAtTrayPoint(QMenu& popup, const QWidget& window, const QPoint& hostPoint)
{
    if (!compositorPlacesWindows())
        popupOnceFocusSettles(popup, hostPoint);
    else if (window.isVisible())
        popup.popup(window.mapToGlobal(QPoint(0, window.height())));
    else
        popup.popup(window.pos());
}

void popupForKey(QWidget& window, QMenu& popup)
{
    // Where the compositor places windows the program knows the pointer only while it is
    // over one of its windows; elsewhere the menu opens below the window.
    const QPoint cursor = QCursor::pos();
    if (compositorPlacesWindows() && !window.frameGeometry().contains(cursor))
        popup.popup(window.mapToGlobal(QPoint(0, window.height())));
    else
        popup.popup(cursor);
}

bool isContextMenuKey(const QKeyEvent& key)
{
    // The modifiers must equal Shift exactly, so Ctrl+Shift+F10 does not count.
    return key.key() == Qt::Key_Menu ||
           (key.key() == Qt::Key_F10 && key.modifiers() == Qt::ShiftModifier);
}

void keyPressedOnWindow(QWidget& window, QMenu& popup, const QKeyEvent& key,
                        const std::function<bool(const QWidget*)>& typesKeys)
{
    switch (key.key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
        // The first half of a combination (Shift+F10 among them), not a key of its own.
        return;
    default:
        break;
    }
    const QWidget* focus = QApplication::focusWidget();
    // typesKeys is asked only about a focused widget inside this window. With no focus widget, or
    // with the window itself focused, the popup opens without asking.
    if (focus != nullptr && focus != &window && window.isAncestorOf(focus) && typesKeys(focus))
        return;
    popupForKey(window, popup);
}

QPoint envelopePressPopupPoint(const QPoint& windowFrameTopLeft, const QPoint& pressInEnvelope)
{
    // With the frame at (100, 50) and a press at (4, 6) the menu opens at (114, 81).
    return windowFrameTopLeft + pressInEnvelope + QPoint(10, 25);
}

void envelopePressed(QMenu& popup, const QWidget& window, const QPoint& pressInEnvelope)
{
    popup.popup(envelopePressPopupPoint(window.frameGeometry().topLeft(), pressInEnvelope));
}

} // namespace app
