// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/waiting_sender.h"

#include "platform/clock.h"
#include "platform/diagnostics.h"
#include "platform/private_files.h"
#include "portal/connection.h"
#include "records/io_error.h"
#include "records/waiting_rules.h"

#include <QFileInfo>
#include <QTimer>

#include <utility>

namespace core {
namespace {

using records::WaitingMessage;
using State = WaitingMessage::State;

QString errorText(const platform::FileError& error)
{
    return records::ioErrorText(records::ioErrorCode(error));
}

} // namespace

WaitingSender::WaitingSender(records::WaitingListFile& file, platform::Clock& clock,
                             portal::Connection& connection, Limits limits, QObject* parent)
    : QObject(parent), m_file(file), m_clock(clock), m_connection(connection), m_limits(limits)
{
    connect(&m_clock, &platform::Clock::rang, this, &WaitingSender::pump);
    connect(&m_connection, &portal::Connection::sendEnded, this, &WaitingSender::onSendEnded);
    connect(&m_connection, &portal::Connection::loginEnded, this, &WaitingSender::onLoginEnded);
    // Ready after a step: the next message may go, as a user's Send would.
    connect(&m_connection, &portal::Connection::ready, this, &WaitingSender::pump);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &WaitingSender::reload);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &WaitingSender::reload);
}

void WaitingSender::start()
{
    // One sender among the copies of the program (one per display may run).
    const QString lockPath = m_file.path() + QStringLiteral(".sender");
    if (platform::makePrivateFolders(QFileInfo(lockPath).absolutePath())) {
        m_senderLock = std::make_unique<QLockFile>(lockPath);
        m_senderLock->setStaleLockTime(0);
        m_sends = m_senderLock->tryLock(0);
    }
    if (const platform::FileResult failed = m_file.refresh())
        emit writeFailed(errorText(*failed));
    watch();
    if (m_sends) {
        // A message whose time went by while no copy ran goes only while it is not too late.
        const QDateTime now = m_clock.now();
        for (const auto& [id, item] : std::map(m_file.items())) {
            if (!records::tooLate(item, now, m_limits.lateLimit))
                continue;
            WaitingMessage held = item;
            held.state = State::Held;
            held.since = now;
            if (!write(held))
                emit noticed({WaitingNotice::Kind::Held, held.number, {}});
        }
    }
    emit changed();
    pump();
}

void WaitingSender::watch()
{
    // The folder too: the journal is made by the first write, and put anew at times.
    const QString folder = QFileInfo(m_file.path()).absolutePath();
    if (!m_watcher.directories().contains(folder))
        m_watcher.addPath(folder);
    if (QFileInfo::exists(m_file.path()) && !m_watcher.files().contains(m_file.path()))
        m_watcher.addPath(m_file.path());
}

void WaitingSender::reload()
{
    if (const platform::FileResult failed = m_file.refresh())
        emit writeFailed(errorText(*failed));
    watch();
    emit changed();
    pump();
}

platform::FileResult WaitingSender::write(WaitingMessage item)
{
    const platform::FileResult result = m_file.put(item);
    if (result)
        emit writeFailed(errorText(*result));
    return result;
}

platform::FileResult WaitingSender::queue(const QString& number, const QString& message,
                                          const QDateTime& due, QString* id)
{
    WaitingMessage item;
    item.number = number;
    item.message = message;
    item.due = due;
    item.created = m_clock.now();
    const platform::FileResult result = m_file.put(item);
    if (result)
        return result;
    if (id)
        *id = item.id;
    emit changed();
    pump();
    return result;
}

platform::FileResult WaitingSender::edit(const QString& id, const QString& number,
                                         const QString& message, const QDateTime& due)
{
    const WaitingMessage* found = m_file.find(id);
    // A message on its way cannot be called back.
    if (!found || found->state == State::Posted)
        return std::nullopt;
    WaitingMessage item = *found;
    item.number = number;
    item.message = message;
    item.due = due;
    item.state = State::Due;
    item.tries = 0;
    item.since = {};
    item.next = {};
    const platform::FileResult result = m_file.put(item);
    if (!result) {
        emit changed();
        pump();
    }
    return result;
}

platform::FileResult WaitingSender::remove(const QString& id)
{
    if (!m_file.find(id))
        return std::nullopt;
    const platform::FileResult result = m_file.drop(id);
    if (!result) {
        emit changed();
        arm();
    }
    return result;
}

platform::FileResult WaitingSender::sendNow(const QString& id)
{
    const WaitingMessage* found = m_file.find(id);
    if (!found || found->state == State::Posted)
        return std::nullopt;
    WaitingMessage item = *found;
    item.state = State::Due;
    item.due = m_clock.now();
    item.tries = 0;
    item.since = {};
    item.next = {};
    const platform::FileResult result = m_file.put(item);
    if (!result) {
        emit changed();
        pump();
        // Not connected: the user asked for it now, so a log-in is tried now.
        if (m_sends && m_connection.step() == portal::Step::SignedOut &&
            m_connection.credentials().complete())
            m_connection.logIn();
    }
    return result;
}

void WaitingSender::portalMayBeBack()
{
    const QDateTime now = m_clock.now();
    bool any = false;
    for (const auto& [id, item] : std::map(m_file.items())) {
        if (item.state != State::Waiting || item.next <= now)
            continue;
        WaitingMessage sooner = item;
        sooner.next = now;
        any = !write(sooner) || any;
    }
    if (any)
        emit changed();
    pump();
}

// The one alarm: the next due or waiting message.
void WaitingSender::arm()
{
    m_clock.setAlarm(m_sends ? records::nextWake(m_file.items()) : QDateTime());
}

bool WaitingSender::settleNextPosted()
{
    for (const auto& [id, item] : m_file.items()) {
        if (item.state != State::Posted)
            continue;
        // Never posted again: the portal's outbox says whether it went.
        m_awaiting = m_connection.settlePosted(item.number, item.message);
        if (m_awaiting)
            m_awaitingItem = id;
        return true;
    }
    return false;
}

// Sends the first message whose time has come, when the connection can take it; asks for
// nothing while a send of ours, or anything else, is under way.
void WaitingSender::pump()
{
    if (!m_sends)
        return;
    arm();
    if (m_awaiting)
        return;
    const bool ready = m_connection.readyForSend();
    if (ready && settleNextPosted())
        return;
    const QDateTime now = m_clock.now();
    const WaitingMessage* first = nullptr;
    for (const auto& [id, item] : m_file.items()) {
        const QDateTime when = records::wakeTime(item);
        if (when.isValid() && when <= now && (!first || when < records::wakeTime(*first)))
            first = &item;
    }
    if (!first)
        return;
    if (!ready) {
        // A log-in or another request ends by itself, and the connection is ready after it.
        if (!m_connection.busy())
            cannotReachPortal(now);
        return;
    }
    WaitingMessage posted = *first;
    posted.state = State::Posted;
    posted.since = now;
    // Marked before it goes: killed meanwhile, the next start settles it, never re-posts it.
    if (write(posted))
        return;
    m_awaiting = m_connection.send(posted.number, posted.message);
    if (!m_awaiting) {
        // Text the portal cannot carry (checked before it was queued): held for the user.
        posted.state = State::Held;
        (void)write(posted);
        emit changed();
        return;
    }
    m_awaitingItem = posted.id;
    emit changed();
}

// No session to send in: every message whose time has come waits, and a new log-in is the
// try (only where one can go without asking the user anything).
void WaitingSender::cannotReachPortal(const QDateTime& now)
{
    for (const auto& [id, item] : std::map(m_file.items())) {
        const QDateTime when = records::wakeTime(item);
        if (when.isValid() && when <= now)
            waitAgain(item, now);
    }
    emit changed();
    arm();
    if (m_connection.step() == portal::Step::SignedOut && m_connection.credentials().complete())
        m_connection.logIn();
}

void WaitingSender::waitAgain(WaitingMessage item, const QDateTime& now)
{
    if (item.state != State::Waiting)
        item.since = now;
    item.state = State::Waiting;
    ++item.tries;
    item.next = now.addSecs(std::chrono::seconds(records::retryPause(item.tries)).count());
    // Tried long enough: the user decides.
    const bool tooLong = item.since.secsTo(now) >= std::chrono::seconds(m_limits.retryFor).count();
    if (tooLong) {
        item.state = State::Held;
        item.since = now;
    }
    if (!write(item) && tooLong)
        emit noticed({WaitingNotice::Kind::Held, item.number, {}});
}

void WaitingSender::onSendEnded(const portal::SendReport& report)
{
    if (!m_awaiting || report.id != *m_awaiting)
        return;
    m_awaiting.reset();
    const QString id = std::exchange(m_awaitingItem, QString());
    if (!m_file.find(id)) // removed while it went
        return;
    WaitingMessage item = *m_file.find(id);
    const QDateTime now = m_clock.now();
    using Kind = portal::SendReport::Kind;
    switch (report.kind) {
    case Kind::Sent:
        if (const platform::FileResult failed = m_file.drop(id))
            emit writeFailed(errorText(*failed));
        emit noticed({WaitingNotice::Kind::Sent, item.number, {}});
        break;
    case Kind::Refused:
        // Final only when no failed log-in follows at once (the session ended first).
        m_refusedJustNow = id;
        QTimer::singleShot(0, this, [this, id, reason = report.reason] {
            if (m_refusedJustNow == id)
                endRefused(id, reason);
        });
        break;
    case Kind::Failed:  // not in the portal's outbox: it did not go
    case Kind::NotSent: // it never left this computer: the portal was not reached
        // Either way it may go again, once the portal answers.
        waitAgain(item, now);
        break;
    case Kind::Unsure:
        item.state = State::Unsure;
        item.since = now;
        (void)write(item);
        emit noticed({WaitingNotice::Kind::Unsure, item.number, report.reason});
        break;
    }
    emit changed();
    arm();
}

void WaitingSender::endRefused(const QString& id, const QString& reason)
{
    m_refusedJustNow.clear();
    const WaitingMessage* item = m_file.find(id);
    if (!item)
        return;
    const QString number = item->number;
    if (const platform::FileResult failed = m_file.drop(id))
        emit writeFailed(errorText(*failed));
    emit noticed({WaitingNotice::Kind::Refused, number, reason});
    emit changed();
}

void WaitingSender::onLoginEnded(const portal::LoginOutcome& outcome)
{
    if (outcome.kind == portal::LoginOutcome::Kind::Accepted) {
        portalMayBeBack();
        return;
    }
    if (m_refusedJustNow.isEmpty())
        return;
    // The session ended and no new one came: the message never reached the form.
    const QString id = std::exchange(m_refusedJustNow, QString());
    if (const WaitingMessage* item = m_file.find(id)) {
        waitAgain(*item, m_clock.now());
        emit changed();
        arm();
    }
}

} // namespace core
