#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

namespace app {

// Whether the desktop has a notification area, and word when that changes (a panel
// started later, quit or crashed). Qt answers when asked but says nothing when it changes,
// so the watch asks again every second; a question is cheap.
class TrayPresence : public QObject {
    Q_OBJECT
public:
    using Probe = std::function<bool()>;

    explicit TrayPresence(QObject* parent = nullptr);

    // The answer of the last check.
    bool available() const { return m_available; }

    // Asks again now; reports changed() when the answer differs from the last one.
    void check();

    // The platform's answer now (or the probe's, when one is set).
    static bool query();

    // Replaces how the whole process learns about the notification area (tests give a
    // controlled answer); an empty probe restores the platform's.
    static void setProbe(Probe probe);

signals:
    void changed(bool available);

private:
    QTimer m_timer;
    bool m_available;
};

} // namespace app
