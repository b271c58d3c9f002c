// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "portal/outcomes.h"
#include "records/waiting_message.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace portal {
class Connection;
enum class Readiness;
} // namespace portal

namespace core {

// A message leaving the waiting list: which one, to whom, what, and whether it is posted or
// only looked for in the portal's sent folder (it was posted by a run that ended before its
// outcome was read).
struct Departure {
    QString itemId;
    QString number;
    QString message;
    records::WaitingMessage::Origin origin = records::WaitingMessage::Origin::Later;
    bool settleOnly = false;
};

// What the dispatcher asks of the waiting list: the rule of what goes next lives there, with
// the messages, and so does what becomes of each after its outcome.
class DepartureBoard {
public:
    virtual ~DepartureBoard() = default;
    // The message that goes next, by the one rule; nothing when none may go now.
    virtual std::optional<Departure> nextDeparture() = 0;
    // Written down as on its way before it is posted; false when it could not be (the write
    // failed, or another writer changed it first): then it does not go.
    virtual bool departing(const Departure& departure) = 0;
    // The portal cannot take it as it stands (read back, it fails the check; or the
    // connection would not post it): held for the user with `reason`, never posted.
    virtual void hold(const QString& itemId, const QString& reason) = 0;
    virtual void arrived(const QString& itemId, const portal::SendReport& report) = 0;
    // Messages are due and no session can take them: they wait for the portal.
    virtual void portalAway() = 0;
};

// The only sender: the one caller of Connection::send and settlePosted, and the one that
// listens to the connection's ready to decide what goes next. The rule, in one place: a
// message on its way from an earlier run is settled first, then the board's messages (the
// user's own first, then due ones oldest first, relayed ones in their order), and only when
// nothing is to be sent, a look at the inbox for whoever asked for one. Each outcome is told
// by the waiting list's id, to whoever handed that message over.
class Dispatcher : public QObject {
    Q_OBJECT
public:
    explicit Dispatcher(portal::Connection& connection, QObject* parent = nullptr);

    portal::Connection& connection() const { return m_connection; }
    // The waiting list that holds every message; it must outlive the dispatcher.
    void setBoard(DepartureBoard* board) { m_board = board; }

    // Something may go now (a message handed over, a time come, the portal back): looked at
    // from the event loop, once the step that told it is over.
    void wake();
    // The same at once, for a caller outside any step (a timer's tick).
    void dispatchNow() { dispatch(); }
    // Paused, nothing departs and the board is asked nothing (a face that hands several
    // messages over before its session is asked for, or that is done); what is on its way
    // ends as usual. Going on again wakes the dispatcher.
    void setPaused(bool paused);
    bool paused() const { return m_paused; }
    // A look at the inbox when nothing is to be sent (now, when the connection is idle: ask
    // from outside a step); `done` gets the page's text, or nothing when the look failed.
    // Every look asked for before it goes shares its page.
    void askForLook(QObject* asker, std::function<void(const std::optional<QString>&)> done);
    // A look asked for and not yet made or ended.
    bool lookPending() const { return !m_lookers.empty(); }
    bool looking() const { return m_looking; }
    // A message of the waiting list on its way.
    std::optional<QString> inFlight() const;
    // The message on its way, from the moment it is handed to the connection (whoever
    // follows the connection's sendStarted finds it here already).
    std::optional<Departure> current() const;

signals:
    void departed(const core::Departure& departure);
    // Its outcome; the waiting list has taken it already.
    void arrived(const core::Departure& departure, const portal::SendReport& report);

private:
    void dispatch();
    bool launch(const Departure& departure,
                const std::function<std::optional<portal::SendId>()>& go);
    void onReady(portal::Readiness why);
    void onSendEnded(const portal::SendReport& report);
    void onLooked(const QString& pageText);
    void endLooks(const std::optional<QString>& pageText);

    struct Flight {
        portal::SendId id;
        Departure departure;
    };
    struct Looker {
        QPointer<QObject> asker;
        std::function<void(const std::optional<QString>&)> done;
    };

    portal::Connection& m_connection;
    DepartureBoard* m_board = nullptr;
    std::optional<Flight> m_flight;
    std::optional<Departure> m_departing;
    std::vector<Looker> m_lookers;
    bool m_looking = false;
    bool m_woken = false;
    bool m_paused = false;
};

} // namespace core
