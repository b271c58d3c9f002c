#include "app/tray_icon.h"

#include "app/window_commands.h"

#include <QEvent>
#include <QMenu>
#include <QWidget>

namespace app {

TrayIcon::TrayIcon(const QIcon& icon, QWidget& window, QMenu& popup)
    : QSystemTrayIcon(icon, &window), m_window(window), m_popup(popup)
{
    setToolTip(tr("Quorvalis!"));
    // No setContextMenu: the platform would open it on other clicks as well.
    connect(this, &QSystemTrayIcon::activated, this, &TrayIcon::onActivated);
    window.installEventFilter(this);
}

bool TrayIcon::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_window && event->type() == QEvent::Close)
        hide();
    return QSystemTrayIcon::eventFilter(watched, event);
}

void TrayIcon::onActivated(ActivationReason reason)
{
    switch (reason) {
    case Context:
        popupAtCursor(m_popup);
        break;
    case DoubleClick:
        toggleWindow(m_window);
        break;
    default:
        // Single clicks (with a tray host, also the first half of every double click),
        // the middle button and the rest do nothing.
        break;
    }
}

} // namespace app
