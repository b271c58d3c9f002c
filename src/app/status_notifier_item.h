// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QObject>
#include <QPoint>
#include <QString>

#include <memory>

namespace app {

// The notification icon as a StatusNotifierItem: KDE's protocol over the session bus, which
// Plasma, GNOME's AppIndicator extension and the panels of Wayland compositors speak
// instead of XEmbed. The item is published on the bus while it is shown and registers
// with the StatusNotifierWatcher, again whenever a watcher comes (a panel restarted); the
// host's clicks arrive as the signals below, with the screen point the host gives. Where
// the system has no session bus the item is never seen and hostPresent() is false.
class StatusNotifierItem : public QObject {
    Q_OBJECT
public:
    explicit StatusNotifierItem(QObject* parent = nullptr);
    ~StatusNotifierItem() override;

    // Whether a watcher with a host (a panel that shows such items) is on the session bus.
    static bool hostPresent();

    void setTitle(const QString& title);
    QString title() const { return m_title; }
    void setToolTip(const QString& text);
    QString toolTip() const { return m_toolTip; }
    // Announced to the host at once (NewIcon): a blink shows there as it happens.
    void setIcon(const QIcon& icon);
    QIcon icon() const { return m_icon; }

    void show();
    void hide();
    bool isVisible() const { return m_visible; }

signals:
    // A click on the icon (what a host sends for the left button).
    void activateRequested(const QPoint& at);
    // The middle button.
    void secondaryActivateRequested(const QPoint& at);
    // The host asks for the item's menu at `at`, a screen point near the icon.
    void contextMenuRequested(const QPoint& at);

private:
    // What lives on the bus: one file per system (os/).
    struct Bus;
    std::unique_ptr<Bus> m_bus;
    QString m_title;
    QString m_toolTip;
    QIcon m_icon;
    bool m_visible = false;
};

} // namespace app
