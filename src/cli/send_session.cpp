// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/send_session.h"

#include "cli/exit_codes.h"
#include "platform/settings.h"
#include "portal/contract_file.h"
#include "records/history_file.h"
#include "records/io_error.h"

#include <QDateTime>

#include <utility>

namespace cli {
namespace {

using records::WaitingMessage;

core::WaitingSender::Limits waitingLimits()
{
    return {std::chrono::minutes(platform::lateLimitMinutes()),
            std::chrono::hours(platform::retryForHours())};
}

} // namespace

// Repeats the one message once per number, so sendNext can look messages up by index in either
// case: three numbers give three equal entries.
SendSession::SendSession(portal::Browser& browser, const QStringList& numbers,
                         const QString& message, QString portalDomain, Output output,
                         QObject* parent)
    : SendSession(browser, numbers, QStringList(numbers.size(), message), std::move(portalDomain),
                  output, parent)
{
}

SendSession::SendSession(portal::Browser& browser, QStringList numbers, QStringList messages,
                         QString portalDomain, Output output, QObject* parent)
    : QObject(parent), m_numbers(numbers), m_messages(std::move(messages)),
      m_progress(std::move(numbers), output),
      m_connection(browser, m_history, std::move(portalDomain), portal::portalContract()),
      m_dispatcher(m_connection), m_sender(m_journal, m_clock, m_dispatcher, waitingLimits())
{
    // The script has the outcome at once: a post of its own that never left is recorded
    // "failed" and told "not sent", and does not go later by surprise; one of another run's
    // waits unrecorded and goes later, as in the window (the waiting list sets it for each
    // message as it goes).
    m_connection.setUnsentKept(false);
    m_sender.setCheck([this](const QString& number, const QString& message) {
        return core::checkMessage(number, message, m_connection.contract(), m_names);
    });
    m_sender.setTwins([this](const QString& number, const QString& message) {
        return m_history.sentTwins(number, message);
    });
    m_lockWait.setSingleShot(true);
    m_lockWait.callOnTimeout(this, &SendSession::onLockWaitOver);
    // Nobody to ask for credentials: the ones given are the only ones, and a refused log-in
    // ends the session through its outcome.
    connect(&m_connection, &portal::Connection::loginEnded, &m_progress, &SendProgress::loginEnded);
    connect(&m_dispatcher, &core::Dispatcher::arrived, this, &SendSession::onArrived);
    connect(&m_sender, &core::WaitingSender::changed, this, &SendSession::onChanged);
    connect(&m_sender, &core::WaitingSender::writeFailed, &m_progress, &SendProgress::failed);
    connect(&m_progress, &SendProgress::finished, this, &SendSession::onProgressFinished);
}

void SendSession::setRequestTimeout(std::chrono::milliseconds timeout)
{
    m_timeout = timeout;
    m_connection.setRequestTimeout(timeout);
}

void SendSession::start(portal::Credentials credentials)
{
    m_credentials = std::move(credentials);
    // Nothing departs before every message is handed over and the log-in asked for.
    m_dispatcher.setPaused(true);
    m_sender.start();
    if (m_progress.isDone()) // the waiting list cannot be read
        return;
    if (m_sender.sends())
        return go();
    // Another copy sends: a send of the command line's ends soon, and lets it go.
    m_waitingForLock = true;
    const QString copy = m_sender.sendingCopy();
    emit said(QStringLiteral("another running copy of the program%1 sends the waiting list: "
                             "waiting up to %2 s for it to end")
                  .arg(copy.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(copy))
                  .arg(std::chrono::ceil<std::chrono::seconds>(m_timeout).count()));
    m_lockWait.start(m_timeout);
}

// This copy sends: the messages go into the journal (killed from here on, the next start
// of any copy sends them), then the log-in.
void SendSession::go()
{
    m_waitingForLock = false;
    m_lockWait.stop();
    if (m_ids.isEmpty() && !handOverAll())
        return;
    m_connection.start(m_credentials);
    m_dispatcher.setPaused(false);
}

bool SendSession::handOverAll()
{
    for (qsizetype i = 0; i < m_numbers.size(); ++i) {
        const core::HandedOver handed =
            m_sender.handOver(m_numbers.at(i), m_messages.value(i), {},
                              WaitingMessage::Origin::CommandLine, [this](const QString& id) {
                                  m_sender.endAtOutcome(id);
                                  m_ids << id;
                              });
        if (handed.kept())
            continue;
        // Checked as a whole before, so only a failed write or a changed book gets here.
        m_progress.failed(handed.refusal ? core::refusalReason(*handed.refusal)
                                         : handed.failureText);
        return false;
    }
    return true;
}

void SendSession::onLockWaitOver()
{
    if (!m_waitingForLock || m_progress.isDone())
        return;
    m_waitingForLock = false;
    const QString copy = m_sender.sendingCopy();
    const QString who = QStringLiteral("another running copy of the program%1")
                            .arg(copy.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(copy));
    if (!m_mayLeave) {
        m_progress.lost(who + QStringLiteral(" sends the waiting list and did not end in time, "
                                             "and it may be logged in to another account than "
                                             "--user names; nothing was sent"),
                        false);
        return;
    }
    if (!handOverAll())
        return;
    // It may have ended just now: then this copy sends them after all.
    if (m_sender.trySending())
        return go();
    m_leftToSendingCopy = true;
    m_progress.leftWaiting(m_ids, who + QStringLiteral(" sends the waiting list and did not "
                                                       "end in time: the messages wait there "
                                                       "and it sends them (see quorvalis "
                                                       "queue)"));
}

void SendSession::onChanged()
{
    if (m_waitingForLock) {
        if (m_sender.sends())
            go();
        return;
    }
    // Looked at once the step that changed the list is over: an outcome comes after its
    // message's line is dropped, in the same step.
    if (m_ids.isEmpty() || m_progress.isDone() || std::exchange(m_lookQueued, true))
        return;
    QMetaObject::invokeMethod(this, &SendSession::lookAtOwn, Qt::QueuedConnection);
}

// An own message whose outcome cannot come: held (the portal's form cannot carry it), or
// taken out of the waiting list by another program before it went.
void SendSession::lookAtOwn()
{
    m_lookQueued = false;
    if (m_progress.isDone())
        return;
    for (qsizetype i = m_progress.currentIndex(); i < m_ids.size(); ++i) {
        const QString& id = m_ids.at(i);
        if (m_heard.contains(id) || m_dispatcher.inFlight() == id)
            continue;
        const WaitingMessage* item = m_journal.find(id);
        if (item && item->state == WaitingMessage::State::Held)
            return m_progress.failed(item->reason.isEmpty()
                                         ? QStringLiteral("the message could not be posted")
                                         : QStringLiteral("the message could not be posted: ") +
                                               item->reason);
        if (item)
            continue;
        portal::SendReport gone;
        gone.kind = portal::SendReport::Kind::NotSent;
        gone.record = portal::SendReport::Record::None;
        gone.reason = QStringLiteral("taken out of the waiting list before it went");
        gone.time = QDateTime::currentDateTime();
        m_heard[id] = gone;
    }
    tellInOrder();
}

void SendSession::onArrived(const core::Departure& departure, const portal::SendReport& report)
{
    if (m_endCode) {
        // What was on its way for others has landed: the session may end.
        if (!m_dispatcher.inFlight())
            emit finished(*std::exchange(m_endCode, std::nullopt));
        return;
    }
    if (m_progress.isDone() || !m_ids.contains(departure.itemId))
        return;
    m_heard[departure.itemId] = report;
    tellInOrder();
}

bool SendSession::allOwnTold() const
{
    return m_progress.currentIndex() >= m_ids.size();
}

void SendSession::tellInOrder()
{
    while (!m_progress.isDone() && !allOwnTold()) {
        const auto heard = m_heard.find(m_ids.at(m_progress.currentIndex()));
        if (heard == m_heard.end())
            return;
        const portal::SendReport report = heard->second;
        m_heard.erase(heard);
        m_progress.sendEnded(report);
        if (report.record == portal::SendReport::Record::Failed)
            m_progress.failed(
                records::fileErrorText(records::kHistoryFileName, report.recordError));
    }
    // Every own message has its outcome: nothing more is sent from here (others' messages
    // wait for the next copy that sends), though the last outcome ends the session only
    // once its step is over.
    if (allOwnTold())
        m_dispatcher.setPaused(true);
}

void SendSession::onProgressFinished(int exitCode)
{
    m_waitingForLock = false;
    m_lockWait.stop();
    m_dispatcher.setPaused(true);
    // The script hears "not sent" for those that never left: they do not go later either.
    // One on its way stays, to be settled; an unsure one stays for the user.
    if (!m_leftToSendingCopy) {
        for (const QString& id : std::as_const(m_ids)) {
            const WaitingMessage* item = m_journal.find(id);
            if (item && item->state != WaitingMessage::State::Posted &&
                item->state != WaitingMessage::State::Unsure)
                (void)m_journal.drop(id);
        }
    }
    if (m_dispatcher.inFlight()) {
        m_endCode = exitCode;
        return;
    }
    emit finished(exitCode);
}

} // namespace cli
