// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/on_screen.h"

#include "platform/ui/look.h"

#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace app {
namespace {

// The window's outer rectangle on the screen; before a window manager has framed it, the
// frame it was designed with stands in.
QRect outerRect(const QWidget& window)
{
    const QRect frame = window.frameGeometry();
    if (frame != window.geometry())
        return frame;
    const QSize decoration = platform::kDesignedFrame;
    const int border = decoration.width() / 2;
    return frame.adjusted(-border, -(decoration.height() - border), border, border);
}

// Where the outer rectangle's top-left goes so that it lies inside `area`.
QPoint insideArea(const QRect& outer, const QRect& area)
{
    const int x = std::max(area.left(), std::min(outer.left(), area.right() + 1 - outer.width()));
    const int y = std::max(area.top(), std::min(outer.top(), area.bottom() + 1 - outer.height()));
    return {x, y};
}

} // namespace

OnScreen::OnScreen(QWidget& window) : QObject(&window), m_window(window)
{
    m_window.installEventFilter(this);
}

void OnScreen::moveIn()
{
    const QScreen* screen = m_window.screen();
    if (!screen)
        return;
    const QRect outer = outerRect(m_window);
    const QPoint place = insideArea(outer, screen->availableGeometry());
    if (place != outer.topLeft())
        m_window.move(m_window.pos() + (place - outer.topLeft()));
}

bool OnScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_window && event->type() == QEvent::Show) {
        moveIn();
        // Once the window manager has framed it, its real frame decides.
        QTimer::singleShot(0, this, &OnScreen::moveIn);
        if (QWindow* handle = m_window.windowHandle(); handle && !m_screen) {
            connect(handle, &QWindow::screenChanged, this, &OnScreen::followScreen);
            followScreen(handle->screen());
        }
    }
    return QObject::eventFilter(watched, event);
}

void OnScreen::followScreen(QScreen* screen)
{
    if (m_screen)
        disconnect(m_screen, nullptr, this, nullptr);
    m_screen = screen;
    if (m_screen)
        connect(m_screen, &QScreen::availableGeometryChanged, this, &OnScreen::moveIn);
    moveIn();
}

} // namespace app
