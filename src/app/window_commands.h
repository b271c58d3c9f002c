#pragma once

#include <QPoint>

class QMenu;
class QWidget;

namespace app {

// "Show the Window": visible and in front of the other windows.
void showTheWindow(QWidget& window);

// The icon's double click: hides a visible window, shows a hidden one.
void toggleWindow(QWidget& window);

// Opens the popup menu with its top-left corner at the mouse cursor.
void popupAtCursor(QMenu& popup);

// A key pressed on the main window: after the key's own handling the popup opens at the
// cursor, but only when the window itself, not one of its controls, has the focus (a key
// a control leaves unhandled travels on to the window too). The caller runs the default
// key handling first.
void keyPressedOnWindow(QWidget& window, QMenu& popup);

// Where a press at `pressInImage` (the image's own coordinates) opens the popup: the
// window's outer top-left plus the press plus (10, 25).
QPoint imagePressPopupPoint(const QPoint& windowFrameTopLeft, const QPoint& pressInImage);

// A press of any mouse button on the window's small image.
void imagePressed(QMenu& popup, const QWidget& window, const QPoint& pressInImage);

} // namespace app
