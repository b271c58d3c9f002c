// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/dispatcher.h"

#include "portal/connection.h"

#include <QPointer>
#include <QTimer>

#include <utility>

namespace core {

Dispatcher::Dispatcher(portal::Connection& connection, QObject* parent)
    : QObject(parent), m_connection(connection)
{
    using portal::Connection;
    connect(&m_connection, &Connection::ready, this, &Dispatcher::onReady);
    connect(&m_connection, &Connection::sendEnded, this, &Dispatcher::onSendEnded);
    connect(&m_connection, &Connection::inboxLooked, this, &Dispatcher::onLooked);
    connect(&m_connection, &Connection::loginEnded, this, [this](const portal::LoginOutcome& o) {
        // A look cut off by a session that could not go on ends with nothing.
        if (o.kind != portal::LoginOutcome::Kind::Accepted && m_looking)
            endLooks(std::nullopt);
        // Accepted or not, what is due is looked at again: it goes, or waits for the portal.
        wake();
    });
}

std::optional<QString> Dispatcher::inFlight() const
{
    if (!m_flight)
        return std::nullopt;
    return m_flight->departure.itemId;
}

std::optional<Departure> Dispatcher::current() const
{
    if (m_flight)
        return m_flight->departure;
    return m_departing;
}

void Dispatcher::wake()
{
    // Never inside the step that told it: whoever shows that step sees it whole before the
    // next one starts.
    if (std::exchange(m_woken, true))
        return;
    QTimer::singleShot(0, this, [this] {
        m_woken = false;
        dispatch();
    });
}

void Dispatcher::setPaused(bool paused)
{
    if (std::exchange(m_paused, paused) && !paused)
        wake();
}

void Dispatcher::askForLook(QObject* asker, std::function<void(const std::optional<QString>&)> done)
{
    m_lookers.push_back({asker, std::move(done)});
    dispatch();
}

void Dispatcher::dispatch()
{
    if (m_paused || m_flight || m_looking)
        return;
    if (!m_connection.readyForSend()) {
        // A log-in or another request ends by itself, and the connection is ready after it;
        // with no session at all, what is due waits for the portal.
        if (!m_connection.busy() && m_board)
            m_board->portalAway();
        return;
    }
    while (m_board) {
        const std::optional<Departure> next = m_board->nextDeparture();
        if (!next)
            break;
        if (next->settleOnly) {
            if (launch(*next,
                       [&] { return m_connection.settlePosted(next->number, next->message); }))
                return;
            break;
        }
        // Not written down as on its way (the write failed, or another writer changed it):
        // it does not go now; a change of the journal wakes the dispatcher again.
        if (!m_board->departing(*next))
            break;
        if (launch(*next, [&] { return m_connection.send(next->number, next->message); }))
            return;
        // Checked when it was handed over and again when read back, so only a text the
        // portal's form cannot carry gets here.
        m_board->hold(next->itemId, QStringLiteral("the portal's form cannot carry it"));
    }
    if (m_lookers.empty())
        return;
    m_looking = m_connection.lookAtInbox();
    if (!m_looking)
        endLooks(std::nullopt);
}

// Hands the message to the connection; true when it is on its way (or has even ended
// already, before the connection returned).
bool Dispatcher::launch(const Departure& departure,
                        const std::function<std::optional<portal::SendId>()>& go)
{
    m_departing = departure;
    const std::optional<portal::SendId> id = go();
    const bool endedAlready = !m_departing;
    m_departing.reset();
    if (endedAlready)
        return true;
    if (!id)
        return false;
    m_flight = Flight{*id, departure};
    emit departed(departure);
    return true;
}

void Dispatcher::onReady(portal::Readiness why)
{
    // A look whose page never came (it failed, or timed out) ends with the send form up.
    if (m_looking && why == portal::Readiness::AfterLook)
        endLooks(std::nullopt);
    wake();
}

void Dispatcher::onSendEnded(const portal::SendReport& report)
{
    // Every send of the connection is this dispatcher's; one may end before send() returns.
    Departure departure;
    if (m_flight && report.id == m_flight->id)
        departure = std::exchange(m_flight, std::nullopt)->departure;
    else if (!m_flight && m_departing)
        departure = *std::exchange(m_departing, std::nullopt);
    else
        return;
    if (m_board)
        m_board->arrived(departure.itemId, report);
    emit arrived(departure, report);
    wake();
}

void Dispatcher::onLooked(const QString& pageText)
{
    if (m_looking)
        endLooks(pageText);
}

void Dispatcher::endLooks(const std::optional<QString>& pageText)
{
    m_looking = false;
    std::vector<Looker> lookers = std::exchange(m_lookers, {});
    for (Looker& looker : lookers) {
        if (looker.asker)
            looker.done(pageText);
    }
}

} // namespace core
