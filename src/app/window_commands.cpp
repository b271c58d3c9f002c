#include "app/window_commands.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QWidget>

namespace app {

void showTheWindow(QWidget& window)
{
    window.show();
    window.raise();
    window.activateWindow();
}

void toggleWindow(QWidget& window)
{
    if (window.isVisible())
        window.hide();
    else
        showTheWindow(window);
}

void popupAtCursor(QMenu& popup)
{
    popup.popup(QCursor::pos());
}

void keyPressedOnWindow(QWidget& window, QMenu& popup)
{
    const QWidget* focus = QApplication::focusWidget();
    if (focus != nullptr && focus != &window && window.isAncestorOf(focus))
        return;
    popupAtCursor(popup);
}

QPoint imagePressPopupPoint(const QPoint& windowFrameTopLeft, const QPoint& pressInImage)
{
    return windowFrameTopLeft + pressInImage + QPoint(10, 25);
}

void imagePressed(QMenu& popup, const QWidget& window, const QPoint& pressInImage)
{
    popup.popup(imagePressPopupPoint(window.frameGeometry().topLeft(), pressInImage));
}

} // namespace app
