// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/dispatcher.h"
#include "instance/messages.h"
#include "portal/outcomes.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <list>

namespace instance {
class LineSocket;
}

namespace core {

class Session;

// Sends asked for by later starts of the program (the command line's send), taken by the
// window's road: each number's message is checked, written to the waiting list and sent by
// the dispatcher in its order, with the records in the window's history. Each outcome is
// told back by the waiting list's id as it comes. A request that comes while the window is
// not connected (and no log-in is under way), or to a copy that does not send the waiting
// list, is declined, and its start sends by itself.
class RelayedSends : public QObject {
    Q_OBJECT
public:
    explicit RelayedSends(Session& session, QObject* parent = nullptr);

    void take(QPointer<instance::LineSocket> client, const instance::Request& request);

private:
    struct Job {
        QPointer<instance::LineSocket> client;
        QStringList ids;     // the waiting list's, in the request's order; gone ones taken out
        bool taking = false; // its messages are being handed over
    };

    void onDeparted(const core::Departure& departure);
    void onArrived(const core::Departure& departure, const portal::SendReport& report);
    void onLoginOutcome(const portal::LoginOutcome& outcome);
    Job* jobOf(const QString& id);
    void endJob(std::list<Job>::iterator job, const QJsonObject& lastAnswer = {});

    Session& m_session;
    std::list<Job> m_jobs;
};

} // namespace core
