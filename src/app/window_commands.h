// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <Qt>

#include <functional>

class QKeyEvent;
class QMenu;
class QWidget;

namespace app {

// "Show the Window": visible, in its normal state and in front of the other windows.
void showTheWindow(QWidget& window);

// Hides the window completely. A window the window manager has just minimized or
// maximized is taken out of that state first: on X11 leaving the minimized state maps the
// window, which after the hide would leave an empty frame on the screen.
void hideWindow(QWidget& window);

// The icon's double click: hides a visible window, shows a hidden one.
void toggleWindow(QWidget& window);

// The window kind for a desktop with or without a notification area: with one, a tool
// window that task bars leave out (the icon brings it back); without one, an ordinary
// window, so that a task-bar entry keeps it reachable.
Qt::WindowFlags windowFlagsForTray(Qt::WindowFlags flags, bool trayAvailable);

// The notification area came or went while the program runs. When it goes, a hidden window
// comes back minimized with a task-bar entry (it would otherwise be beyond reach); when it
// comes, a minimized window goes back into it, hidden. A shown window stays shown.
void adaptWindowToTray(QWidget& window, bool trayAvailable);

// Opens the popup menu with its top-left corner at the mouse cursor. Asked for the moment a
// window of the program's that had the focus left the screen, it opens once the focus loss
// has come (half a second at most): coming after the menu opened, it would close it.
void popupAtCursor(QMenu& popup);

// Whether the platform places top-level windows itself (Wayland): a program can neither
// put a window at a screen point nor read the pointer's place on the screen, and a popup
// is placed relative to the window it belongs to.
bool compositorPlacesWindows();

// Opens the popup menu for a tray host that gives the screen point where it belongs (as
// popupAtCursor does when the focus is on its way out). Where
// the compositor places windows, that point means nothing to the program: the menu opens
// below the window when it is shown (as a popup of it), wherever the compositor puts it
// otherwise.
void popupAtTrayPoint(QMenu& popup, const QWidget& window, const QPoint& hostPoint);

// A key that reached the main window: after the key's own handling the popup opens at the
// cursor, when the window itself has the focus or a control that left the key unhandled
// (a read-only text, a button), but never from a control where keys type
// (`typesKeys(focus)`), nor for a modifier alone. The caller runs the default key handling
// first. Where the compositor places windows and the pointer is not over the window, the
// popup opens below the window.
void keyPressedOnWindow(QWidget& window, QMenu& popup, const QKeyEvent& key,
                        const std::function<bool(const QWidget*)>& typesKeys);

// Opens the popup menu at the cursor (below the window where the compositor places windows
// and the pointer is elsewhere): a key's way to the menu.
void popupForKey(QWidget& window, QMenu& popup);

// Whether a key asks for a context menu: the Menu key, or Shift+F10.
bool isContextMenuKey(const QKeyEvent& key);

// Where a press at `pressInEnvelope` (the envelope's own coordinates) opens the popup: the
// window's outer top-left plus the press plus (10, 25).
QPoint envelopePressPopupPoint(const QPoint& windowFrameTopLeft, const QPoint& pressInEnvelope);

// A press of any mouse button on the strip's envelope.
void envelopePressed(QMenu& popup, const QWidget& window, const QPoint& pressInEnvelope);

} // namespace app
