// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/waiting_sender.h"

#include "platform/clock.h"
#include "platform/private_files.h"
#include "portal/connection.h"
#include "records/io_error.h"
#include "records/waiting_rules.h"

#include <QFileInfo>
#include <QTimer>

#include <tuple>
#include <utility>

namespace core {
namespace {

using records::WaitingMessage;
using State = WaitingMessage::State;

} // namespace

WaitingSender::WaitingSender(records::WaitingListFile& file, platform::Clock& clock,
                             Dispatcher& dispatcher, Limits limits, QObject* parent)
    : QObject(parent), m_file(file), m_clock(clock), m_dispatcher(dispatcher),
      m_connection(dispatcher.connection()), m_limits(limits)
{
    m_dispatcher.setBoard(this);
    connect(&m_clock, &platform::Clock::rang, this, &WaitingSender::onRang);
    connect(&m_connection, &portal::Connection::loginEnded, this, &WaitingSender::onLoginEnded);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &WaitingSender::reload);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &WaitingSender::reload);
}

void WaitingSender::start()
{
    // One sender among the copies of the program (one per display may run); another copy
    // takes the sending over when this one ends, however it ends.
    const QString lockPath = m_file.path() + QStringLiteral(".sender");
    if (platform::makePrivateFolders(QFileInfo(lockPath).absolutePath())) {
        m_senderLock = std::make_unique<SenderLock>(lockPath);
        connect(m_senderLock.get(), &SenderLock::taken, this, &WaitingSender::becomeSender);
        m_sends = m_senderLock->tryTake();
    }
    watch();
    if (const platform::FileResult failed = m_file.refresh())
        emit writeFailed(m_file.errorText(*failed));
    // On its way when this copy started: the run that posted it has ended.
    for (const auto& [id, item] : m_file.items()) {
        if (item.state == State::Posted)
            m_settleable.insert(id);
    }
    if (m_sends)
        holdTooLate();
    emit changed();
    arm();
    m_dispatcher.wake();
}

// A message whose time went by while no copy sent goes only while it is not too late.
void WaitingSender::holdTooLate()
{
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

// The copy that sent has ended: this one sends from now on, and settles what that one left
// on its way.
void WaitingSender::becomeSender()
{
    m_sends = true;
    if (const platform::FileResult failed = m_file.refresh())
        emit writeFailed(m_file.errorText(*failed));
    for (const auto& [id, item] : m_file.items()) {
        if (item.state == State::Posted)
            m_settleable.insert(id);
    }
    holdTooLate();
    emit changed();
    arm();
    m_dispatcher.wake();
}

bool WaitingSender::trySending()
{
    if (!m_sends && m_senderLock && m_senderLock->tryTake())
        becomeSender();
    return m_sends;
}

QString WaitingSender::sendingCopy() const
{
    return m_senderLock ? m_senderLock->holder() : QString();
}

void WaitingSender::watch()
{
    // The folder too: the journal is made by the first write, and put anew at times.
    const QString folder = QFileInfo(m_file.path()).absolutePath();
    if (!m_watcher.directories().contains(folder))
        m_watcher.addPath(folder);
    // The journal is written anew and renamed into place at times. A watch stays on the file
    // it was put on, which hears nothing more once replaced, and stays listed while anything
    // (another copy of the program) holds that file open; so it is put anew on the file the
    // name stands for now, before that is read, and an append meanwhile is read too.
    const QString journal = m_file.path();
    if (m_watcher.files().contains(journal))
        m_watcher.removePath(journal);
    if (QFileInfo::exists(journal))
        m_watcher.addPath(journal);
}

void WaitingSender::reload()
{
    watch();
    if (const platform::FileResult failed = m_file.refresh())
        emit writeFailed(m_file.errorText(*failed));
    emit changed();
    arm();
    m_dispatcher.wake();
}

platform::FileResult WaitingSender::write(WaitingMessage item)
{
    const platform::FileResult result = m_file.put(item);
    if (result)
        emit writeFailed(m_file.errorText(*result));
    return result;
}

MessageCheck WaitingSender::check(const QString& number, const QString& message) const
{
    if (m_check)
        return m_check(number, message);
    return {number, message, std::nullopt};
}

HandedOver WaitingSender::handOver(const QString& number, const QString& message,
                                   const QDateTime& due, Origin origin,
                                   const std::function<void(const QString& id)>& kept)
{
    HandedOver handed;
    MessageCheck checked = check(number, message);
    if (checked.refusal) {
        handed.refusal = std::move(checked.refusal);
        return handed;
    }
    WaitingMessage item;
    item.number = checked.number;
    item.message = checked.message;
    const QDateTime now = m_clock.now();
    item.due = due.isValid() && due > now ? due : now;
    item.created = now;
    item.origin = origin;
    // On disk before anything is posted: whatever happens next, the message is not lost.
    handed.failed = m_file.put(item);
    if (handed.failed) {
        handed.failureText = m_file.errorText(*handed.failed);
        return handed;
    }
    handed.id = item.id;
    m_handedOrder[item.id] = ++m_handed;
    if (kept)
        kept(item.id);
    emit changed();
    arm();
    // At once: the user's Send goes out now, not an event later.
    m_dispatcher.dispatchNow();
    return handed;
}

platform::FileResult WaitingSender::queue(const QString& number, const QString& message,
                                          const QDateTime& due, QString* id)
{
    const HandedOver handed = handOver(number, message, due, Origin::Later);
    if (id)
        *id = handed.id;
    return handed.failed;
}

HandedOver WaitingSender::edit(const QString& id, const QString& number, const QString& message,
                               const QDateTime& due)
{
    HandedOver handed;
    const WaitingMessage* found = m_file.find(id);
    // A message on its way cannot be called back.
    if (!found || found->state == State::Posted)
        return handed;
    MessageCheck checked = check(number, message);
    if (checked.refusal) {
        handed.refusal = std::move(checked.refusal);
        return handed;
    }
    WaitingMessage item = *found;
    item.number = checked.number;
    item.message = checked.message;
    item.reason.clear();
    bool lost = false;
    item.due = due;
    item.state = State::Due;
    item.tries = 0;
    item.since = {};
    item.next = {};
    // Removed or changed meanwhile by another copy: that change stands.
    handed.failed = m_file.put(item, &lost);
    if (handed.failed)
        handed.failureText = m_file.errorText(*handed.failed);
    if (handed.failed || lost)
        return handed;
    handed.id = id;
    emit changed();
    arm();
    m_dispatcher.wake();
    return handed;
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
        arm();
        m_dispatcher.wake();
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
    arm();
    m_dispatcher.wake();
}

// The one alarm: the next due or waiting message.
void WaitingSender::arm()
{
    m_clock.setAlarm(m_sends ? records::nextWake(m_file.items()) : QDateTime());
}

void WaitingSender::onRang()
{
    arm();
    m_dispatcher.dispatchNow();
}

bool WaitingSender::mayGo(const WaitingMessage& item) const
{
    // Neither the one on its way nor one just refused (its end waits for the step after).
    return m_sends && m_dispatcher.inFlight() != item.id && item.id != m_refusedJustNow;
}

// The order, in one place: a message on its way from an earlier run is settled before
// anything is posted; then the user's own message; then the due ones, oldest first, those
// handed over together in the order they came.
std::optional<Departure> WaitingSender::nextDeparture()
{
    if (!m_sends)
        return std::nullopt;
    const QDateTime now = m_clock.now();
    const WaitingMessage* best = nullptr;
    const auto rank = [this](const WaitingMessage& item) {
        const auto handed = m_handedOrder.find(item.id);
        return std::make_tuple(item.origin != Origin::Strip, records::wakeTime(item), item.created,
                               handed == m_handedOrder.end() ? quint64(0) : handed->second,
                               item.id);
    };
    for (const auto& [id, item] : m_file.items()) {
        if (!mayGo(item))
            continue;
        if (item.state == State::Posted) {
            // Another run's (the command line's own send) may still wait for its reply: only
            // one found at the start, or long past any reply, is settled.
            constexpr qint64 kLongPastAReplySecs = 15 * 60;
            if (!m_settleable.contains(id) && item.since.secsTo(now) <= kLongPastAReplySecs)
                continue;
            // Its run recorded the outcome and ended before the journal heard of it: settled
            // again, that record would count as a twin and a second one be written.
            if (recordedAlready(item)) {
                const QString done = id;
                m_settleable.remove(done);
                if (const platform::FileResult failed = m_file.drop(done)) {
                    emit writeFailed(m_file.errorText(*failed));
                    return std::nullopt;
                }
                emit changed();
                return nextDeparture();
            }
            return Departure{id, item.number, item.message, item.origin, true};
        }
        const QDateTime when = records::wakeTime(item);
        if (!when.isValid() || when > now)
            continue;
        if (!best || rank(item) < rank(*best))
            best = &item;
    }
    if (!best)
        return std::nullopt;
    // What is read back meets the check again: a line another writer put there unchecked,
    // or the contract changed since, is held with the reason, never posted; one that passes
    // goes as the check makes it.
    const MessageCheck checked = check(best->number, best->message);
    if (checked.refusal) {
        hold(best->id, refusalReason(*checked.refusal));
        return nextDeparture();
    }
    return Departure{best->id, checked.number, checked.message, best->origin, false};
}

bool WaitingSender::departing(const Departure& departure)
{
    m_settleable.insert(departure.itemId); // killed meanwhile, it is this run's to settle
    const WaitingMessage* found = m_file.find(departure.itemId);
    if (!found)
        return false;
    WaitingMessage posted = *found;
    // As it goes: a settling after a kill looks for what was posted.
    posted.number = departure.number;
    posted.message = departure.message;
    posted.state = State::Posted;
    posted.since = m_clock.now();
    posted.twinsBefore = twinsOf(departure.number, departure.message);
    // Marked before it goes: killed meanwhile, the next start settles it, never re-posts it.
    // A write that loses to another writer's change (the user removed or edited it in
    // another copy) posts nothing.
    bool lost = false;
    const platform::FileResult failed = m_file.put(posted, &lost);
    if (failed)
        emit writeFailed(m_file.errorText(*failed));
    if (failed || lost)
        return false;
    // A post that never leaves the computer is kept to go later, unrecorded, unless the
    // message ends at its outcome: then it is recorded and told as not sent.
    m_connection.setUnsentKept(!m_endsAtOutcome.contains(departure.itemId));
    emit changed();
    return true;
}

std::optional<int> WaitingSender::twinsOf(const QString& number, const QString& message)
{
    if (!m_twins)
        return std::nullopt;
    try {
        return m_twins(number, message);
    } catch (const records::IoError&) {
        return std::nullopt; // not told: the settling decides, as it would without it
    }
}

bool WaitingSender::recordedAlready(const WaitingMessage& item)
{
    if (!item.twinsBefore)
        return false;
    const std::optional<int> twins = twinsOf(item.number, item.message);
    return twins && *twins > *item.twinsBefore;
}

void WaitingSender::hold(const QString& itemId, const QString& reason)
{
    const WaitingMessage* found = m_file.find(itemId);
    if (!found)
        return;
    WaitingMessage held = *found;
    held.state = State::Held;
    held.since = m_clock.now();
    held.reason = reason;
    if (!write(held))
        emit noticed({WaitingNotice::Kind::Held, held.number, reason});
    emit changed();
    arm();
}

// No session to send in: every message whose time has come waits, and a new log-in is the
// try (only where one can go without asking the user anything).
void WaitingSender::portalAway()
{
    if (!m_sends)
        return;
    const QDateTime now = m_clock.now();
    bool any = false;
    for (const auto& [id, item] : std::map(m_file.items())) {
        const QDateTime when = records::wakeTime(item);
        if (when.isValid() && when <= now) {
            waitAgain(item, now);
            any = true;
        }
    }
    if (!any)
        return;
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

void WaitingSender::arrived(const QString& id, const portal::SendReport& report)
{
    const WaitingMessage* found = m_file.find(id);
    if (!found) // removed while it went
        return;
    WaitingMessage item = *found;
    const QDateTime now = m_clock.now();
    using Kind = portal::SendReport::Kind;
    // Told already to whoever acts on it: done, whatever it was (only an unsure one stays).
    if (m_endsAtOutcome.contains(id) && report.kind != Kind::Unsure) {
        m_endsAtOutcome.remove(id);
        if (const platform::FileResult failed = m_file.drop(id))
            emit writeFailed(m_file.errorText(*failed));
        m_handedOrder.erase(id);
        if (report.kind == Kind::Sent || report.kind == Kind::Refused)
            emit noticed({report.kind == Kind::Sent ? WaitingNotice::Kind::Sent
                                                    : WaitingNotice::Kind::Refused,
                          item.number, report.reason});
        emit changed();
        arm();
        return;
    }
    switch (report.kind) {
    case Kind::Sent:
        if (const platform::FileResult failed = m_file.drop(id))
            emit writeFailed(m_file.errorText(*failed));
        m_handedOrder.erase(id);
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
    case Kind::Failed:  // not in the portal's sent folder: it did not go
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
        emit writeFailed(m_file.errorText(*failed));
    m_handedOrder.erase(id);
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
