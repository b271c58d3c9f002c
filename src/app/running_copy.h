// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "instance/single_instance.h"

#include <QObject>
#include <QString>

#include <optional>

namespace core {
class RelayedSends;
class Session;
} // namespace core

namespace app {

class MainStrip;

// The window program as the one running copy for its user and display. A later start of
// the window makes this copy show its strip (as the tray's "Show the Window" does) and
// ends; the command line's send goes through the session's road (core::RelayedSends).
class RunningCopy : public QObject {
    Q_OBJECT
public:
    explicit RunningCopy(QObject* parent = nullptr);

    // What an sms: link puts into the strip.
    struct Filling {
        QString number;
        QString message;
    };

    // Becomes the running copy, or finds the one that runs and asks it to show its window
    // (filled with `filling` where a link gave one): false then, and this start ends. A copy
    // that cannot claim a private place runs anyway.
    bool claim(const std::optional<Filling>& filling = std::nullopt);
    // The strip is made: later starts are served by it and its session from now on.
    void serve(core::Session& session, MainStrip& strip);

private:
    instance::SingleInstance m_instance;
    core::RelayedSends* m_relayed = nullptr;
};

} // namespace app
