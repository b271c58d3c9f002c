// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/session.h"
#include "portal/loaded_browser.h"

#include <QObject>

#include <functional>
#include <memory>

namespace core {
class WaitingSender;
}

namespace app {

class MainStrip;
class RunningCopy;
class TrayIcon;

// The window program put together: the browser, the session with its road (the check, the
// waiting list, the dispatcher), the strip that shows it, its notification icon, and the
// running copy that serves later starts through the same road. The one place that makes
// them and wires them; none of them makes another.
class Application : public QObject {
    Q_OBJECT
public:
    explicit Application(RunningCopy& runningCopy, QObject* parent = nullptr);
    ~Application() override;

    // Makes the strip (its login dialog first, so call where a message loop may run), then
    // its notification icon, and serves later starts from then on. The program ends when the
    // strip is closed.
    MainStrip& start();
    // The same for a start with credentials known beforehand: no login dialog.
    MainStrip& start(const portal::Credentials& startWith);

private:
    MainStrip& startWith(const std::function<std::unique_ptr<MainStrip>()>& makeStrip);
    void followNetwork();

    RunningCopy& m_runningCopy;
    // Costs nothing yet: the browser's library is loaded and its page made once the login
    // dialog is on screen.
    portal::LoadedBrowser m_browser;
    core::Session m_session;
    std::unique_ptr<MainStrip> m_strip;
    // The face on the session bus, where there is one; it goes before the session it tells of.
    std::unique_ptr<QObject> m_busFace;
};

// The notification icon of `strip`, made and wired as the program does it once the strip is
// up (after its login dialog): owned by the strip, on the tray the desktop has (following
// it as it changes), with the strip's popup menu; it blinks with the envelope, carries the
// strip's message mark, counts `waiting`'s messages in its tip, stands in for the desktop's
// notices with its balloon, and a click on that balloon shows the strip. `waiting` must
// outlive the strip.
TrayIcon& addTrayIcon(MainStrip& strip, core::WaitingSender& waiting);

} // namespace app
