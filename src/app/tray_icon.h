#pragma once

#include <QSystemTrayIcon>

class QMenu;
class QWidget;

namespace app {

// The notification-area icon, tip "Quorvalis!": the right button opens the popup menu at
// the cursor, a double click hides or shows the window, everything else does nothing.
// The icon goes away whenever the window closes (and with the window, which owns it).
class TrayIcon : public QSystemTrayIcon {
    Q_OBJECT
public:
    // `window` and `popup` must outlive the icon (the window owns all three).
    TrayIcon(const QIcon& icon, QWidget& window, QMenu& popup);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onActivated(ActivationReason reason);

    QWidget& m_window;
    QMenu& m_popup;
};

} // namespace app
