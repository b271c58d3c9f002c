// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/session.h"
#include "portal/loaded_browser.h"

#include <QObject>

#include <memory>

namespace app {

class MainStrip;
class RunningCopy;

// The window program put together: the browser, the session with its road (the check, the
// waiting list, the dispatcher), the strip that shows it, and the running copy that serves
// later starts through the same road. The one place that makes them and wires them; none of
// them makes another.
class Application : public QObject {
    Q_OBJECT
public:
    explicit Application(RunningCopy& runningCopy, QObject* parent = nullptr);
    ~Application() override;

    // Makes the strip (its login dialog first, so call where a message loop may run) and
    // serves later starts from then on. The program ends when the strip is closed.
    MainStrip& start();

private:
    void followNetwork();

    RunningCopy& m_runningCopy;
    // Costs nothing yet: the browser's library is loaded and its page made once the login
    // dialog is on screen.
    portal::LoadedBrowser m_browser;
    core::Session m_session;
    std::unique_ptr<MainStrip> m_strip;
};

} // namespace app
