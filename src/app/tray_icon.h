// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/tray_presence.h"

#include <QIcon>
#include <QObject>
#include <QSystemTrayIcon>

class QMenu;
class QWidget;

namespace app {

class StatusNotifierItem;

// The notification-area icon, tip "Quorvalis!", on whichever tray the desktop has.
//
// On an XEmbed tray (and while there is none) it is Qt's own icon: the right button opens
// the popup menu at the cursor, a double click hides or shows the window, everything else
// does nothing. On a StatusNotifierItem host, which never sends a double click, it is an
// item of our own: a click (Activate) hides or shows the window, the host's menu request
// (ContextMenu) opens the popup menu at the point the host gives, and the middle button
// (SecondaryActivate) does nothing, as it does on the other tray. There the icon also
// blinks with the window's envelope while work is under way.
//
// The icon goes away whenever the window closes (and with the window, which owns it).
class TrayIcon : public QObject {
    Q_OBJECT
public:
    // `window` and `popup` must outlive the icon (the window owns all three). `kind` is the
    // tray the desktop has now (see setKind()).
    TrayIcon(const QIcon& icon, QWidget& window, QMenu& popup, TrayKind kind = TrayKind::XEmbed);
    ~TrayIcon() override;

    // Which tray carries the icon from now on: a StatusNotifierItem host, or Qt's own icon
    // for the other kinds (which docks by itself when an XEmbed tray appears).
    void setKind(TrayKind kind);
    bool onStatusNotifierHost() const { return m_item != nullptr; }

    void show();
    void hide();
    bool isVisible() const { return m_visible; }
    QString toolTip() const;
    // Messages in the waiting outbox: the tip adds their count ("Quorvalis! — 2 waiting").
    void setWaitingCount(int count);

    // A balloon from Qt's own icon, where the tray shows them; false where it cannot (a
    // StatusNotifierItem host, or no tray).
    bool showBalloon(const QString& title, const QString& body);

    // The envelope's blink phase: shown or not.
    void setBlinkShown(bool shown);
    // Messages came that the user has not looked at: the icon carries a mark and the tip
    // says "Message received", on either kind of tray, until this is cleared.
    void setMessageMark(bool marked);
    bool messageMarked() const { return m_marked; }

    // The item on a StatusNotifierItem host; null on the other kinds.
    StatusNotifierItem* statusNotifierItem() const { return m_item; }

signals:
    // A click on Qt's own icon, as Qt reports it.
    void activated(QSystemTrayIcon::ActivationReason reason);
    // The user clicked a balloon.
    void balloonClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onActivated(QSystemTrayIcon::ActivationReason reason);
    void useQtIcon();
    void useStatusNotifierItem();
    // The icon and tip as they stand (marked or not).
    QIcon face() const;
    QString tipText() const;

    QIcon m_icon;
    QWidget& m_window;
    QMenu& m_popup;
    bool m_visible = false;
    bool m_blinkShown = true;
    int m_waiting = 0;
    bool m_marked = false;
    QIcon m_markedIcon;
    // Exactly one of the two exists.
    QSystemTrayIcon* m_qtIcon = nullptr;
    StatusNotifierItem* m_item = nullptr;
};

} // namespace app
