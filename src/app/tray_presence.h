// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

namespace app {

// Which notification area the desktop offers: none, an XEmbed tray (the X11 system tray
// protocol, which Qt's own icon speaks) or a StatusNotifierItem host on the session bus
// (KDE Plasma, GNOME with the AppIndicator extension, Wayland panels).
enum class TrayKind { None, XEmbed, StatusNotifier };

// Whether the desktop has a notification area, and of which kind, and word when that
// changes (a panel started later, quit or crashed). Qt answers when asked but says nothing
// when it changes, so the watch asks again every second; a question is cheap.
class TrayPresence : public QObject {
    Q_OBJECT
public:
    // A stand-in answer for tests: whether there is a notification area (of Qt's kind).
    using Probe = std::function<bool()>;

    explicit TrayPresence(QObject* parent = nullptr);

    // The answer of the last check.
    bool available() const { return m_kind != TrayKind::None; }
    TrayKind kind() const { return m_kind; }

    // Asks again now; reports kindChanged() when the kind differs from the last one, and
    // changed() as well when a notification area came or went.
    void check();

    // The platform's answer now (or the probe's, when one is set). A StatusNotifierItem
    // host wins over an XEmbed tray. Qt is asked only while there is no such host: it
    // decides once per run whether its own icon speaks that protocol, and must decide no.
    static TrayKind query();

    // Replaces how the whole process learns about the notification area (tests give a
    // controlled answer); an empty probe restores the platform's.
    static void setProbe(Probe probe);

signals:
    void changed(bool available);
    void kindChanged(app::TrayKind kind);

private:
    QTimer m_timer;
    TrayKind m_kind;
};

} // namespace app
