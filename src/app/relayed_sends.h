// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "instance/messages.h"
#include "portal/outcomes.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <deque>
#include <optional>

namespace instance {
class LineSocket;
}

namespace app {

class MainStrip;

// Sends asked for by later starts of the program (the command line's send), made through
// the strip's own connection: one session at the portal, the records in the window's
// history, the progress in its status. Each request's numbers go in turn, whenever the
// connection is ready; each outcome is told back as it is told to the window. A request
// that comes while the window is not connected (and no log-in is under way) is declined,
// and its start sends by itself.
class RelayedSends : public QObject {
    Q_OBJECT
public:
    explicit RelayedSends(MainStrip& strip, QObject* parent = nullptr);

    void take(QPointer<instance::LineSocket> client, const instance::Request& request);

private:
    struct Job {
        QPointer<instance::LineSocket> client;
        QStringList numbers;
        QStringList messages; // one per number
        qsizetype next = 0;
    };

    void sendNext();
    void endJob(const QJsonObject& lastAnswer = {});
    void onSendOutcome(const portal::SendReport& report);
    void onLoginOutcome(const portal::LoginOutcome& outcome);

    MainStrip& m_strip;
    std::deque<Job> m_jobs;
    // The send of the first job's number that is on its way.
    std::optional<portal::SendId> m_awaiting;
};

} // namespace app
