// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/dispatcher.h"
#include "core/message_check.h"
#include "core/sender_lock.h"
#include "platform/file_handle.h"
#include "portal/outcomes.h"
#include "records/waiting_list_file.h"
#include "records/waiting_message.h"

#include <QDateTime>
#include <QFileSystemWatcher>
#include <QObject>
#include <QSet>
#include <QString>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace platform {
class Clock;
}

namespace portal {
class Connection;
struct LoginOutcome;
} // namespace portal

namespace core {

// Something that happened to a waiting message, for the user's eyes when they are away.
struct WaitingNotice {
    enum class Kind {
        Sent,    // a waiting message went
        Refused, // the portal did not take it (reason)
        Unsure,  // no reply and the sent folder could not be read: it waits for the user
        Held,    // too late, or the portal stayed away too long: it waits for the user
    };
    Kind kind = Kind::Sent;
    QString number;
    QString reason;
};

// What became of a message handed over: its id in the waiting list, or the check's refusal,
// or the write that failed (nothing was kept then, and nothing goes).
struct HandedOver {
    QString id;
    std::optional<Refusal> refusal;
    platform::FileResult failed;
    // The failed write in the user's words (a journal open to others names its mode).
    QString failureText;

    bool kept() const { return !id.isEmpty(); }
};

// The waiting list at work, and the one road every message takes: whatever hands a message
// over (the strip's Send, Send later, the list's Edit, a relayed send, the command line),
// it meets the one check, and is written to the journal (on disk) before anything is
// posted. The dispatcher asks it what goes next; the rule of the order lives here.
//
// A message is due (now or at its time), waiting for the portal, on its way (marked posted
// in the journal before it goes, so a copy killed meanwhile settles it against the portal's
// sent folder at its next start instead of posting it again), unsure, held, or gone with its
// record written. One that could not reach the portal waits and is tried again after
// growing pauses (a new log-in each time), for `retryFor`, and at once when the portal may
// be back. One whose outcome is unsure is never sent again by the program; one the portal
// refused is done.
//
// Only one copy of the program sends (it holds the sender lock, and another copy takes it
// over when that one ends); the others, and the command line while a window runs, only
// write the journal, which the sending copy watches.
class WaitingSender : public QObject, public DepartureBoard {
    Q_OBJECT
public:
    using Origin = records::WaitingMessage::Origin;
    // The one check, as the session makes it: the number, the message, the portal's contract
    // and the contact book in, the message to post or a refusal out.
    using Check = std::function<MessageCheck(const QString& number, const QString& message)>;
    // The history's count of sends of this message to this number recorded as gone or
    // perhaps gone (HistorySink::sentTwins); nothing when no history is kept. May raise
    // IoError.
    using Twins = std::function<std::optional<int>(const QString& number, const QString& message)>;

    struct Limits {
        std::chrono::minutes lateLimit{60};
        std::chrono::hours retryFor{24};
    };

    // The file, clock and dispatcher must outlive the sender.
    WaitingSender(records::WaitingListFile& file, platform::Clock& clock, Dispatcher& dispatcher,
                  Limits limits, QObject* parent = nullptr);

    // Without one, a message is taken as it is given (tests of the road's other rules).
    void setCheck(Check check) { m_check = std::move(check); }
    // The one check alone, for a face that checks a whole request before it hands any over.
    MessageCheck check(const QString& number, const QString& message) const;
    // With it, each message marked on its way notes the history's count of its twins, and a
    // line on its way whose own outcome was recorded (one twin more) before its run ended is
    // dropped instead of settled again, which would record it a second time.
    void setTwins(Twins twins) { m_twins = std::move(twins); }

    // The program's start: reads the waiting list, holds messages too late to go, and sends
    // when this copy is the one that sends. Call once, after the connection started (or
    // with the dispatcher paused until then).
    void start();
    bool sends() const { return m_sends; }
    // Tries the sender lock once more at once (it is tried every few seconds anyway, and
    // when its holder ends in order); whether this copy sends now.
    bool trySending();
    // The copy that holds the sender lock, as its file names it for people ("process 4711
    // on host"); empty when it names none.
    QString sendingCopy() const;

    // The face that handed `id` over told its outcome to someone who acts on it at once (a
    // script, by the exit status): whatever the outcome, the message is done with it and
    // goes no more, but for an unsure one, which waits for the user. Call before the
    // dispatcher may send it (from handOver's `kept`). Its post that never leaves the
    // computer is recorded then (Connection::setUnsentKept is set for each message as it
    // goes): the others' is kept, to go later, and recorded once it goes.
    void endAtOutcome(const QString& id) { m_endsAtOutcome.insert(id); }

    const std::map<QString, records::WaitingMessage>& items() const { return m_file.items(); }
    int count() const { return static_cast<int>(m_file.items().size()); }
    // A failed write of the journal in the user's words.
    QString errorText(const platform::FileError& error) const { return m_file.errorText(error); }

    // The road's entrance: checked, then kept, then sent by the dispatcher at `due` (now,
    // when invalid or past). `kept` hears the id once the message is on disk and before the
    // dispatcher may send it, so the face that handed it over knows its own departure.
    HandedOver handOver(const QString& number, const QString& message, const QDateTime& due,
                        Origin origin, const std::function<void(const QString& id)>& kept = {});
    // A message for `due`; its id in `id`. A failed write changes nothing.
    platform::FileResult queue(const QString& number, const QString& message, const QDateTime& due,
                               QString* id = nullptr);
    // The message changed by the user: checked as a new one, it goes at its (new) time.
    HandedOver edit(const QString& id, const QString& number, const QString& message,
                    const QDateTime& due);
    platform::FileResult remove(const QString& id);
    // Goes at the next chance, whatever its state (a posted one is on its way already).
    platform::FileResult sendNow(const QString& id);

    // The portal may answer again (the network is back): waiting messages go at once.
    void portalMayBeBack();
    // Reads what other writers (the command line) put in the journal.
    void reload();

    // The dispatcher's questions.
    std::optional<Departure> nextDeparture() override;
    bool departing(const Departure& departure) override;
    void hold(const QString& itemId, const QString& reason) override;
    void arrived(const QString& itemId, const portal::SendReport& report) override;
    void portalAway() override;

signals:
    // The messages or their states changed.
    void changed();
    void noticed(const core::WaitingNotice& notice);
    // A write of the journal failed; `text` is the I/O error's.
    void writeFailed(const QString& text);

private:
    platform::FileResult write(records::WaitingMessage item);
    bool mayGo(const records::WaitingMessage& item) const;
    void arm();
    void onRang();
    void onLoginEnded(const portal::LoginOutcome& outcome);
    void endRefused(const QString& id, const QString& reason);
    void waitAgain(records::WaitingMessage item, const QDateTime& now);
    void watch();
    void holdTooLate();
    void becomeSender();
    bool recordedAlready(const records::WaitingMessage& item);
    std::optional<int> twinsOf(const QString& number, const QString& message);

    records::WaitingListFile& m_file;
    platform::Clock& m_clock;
    Dispatcher& m_dispatcher;
    portal::Connection& m_connection;
    Limits m_limits;
    Check m_check;
    Twins m_twins;
    bool m_sends = false;
    std::unique_ptr<SenderLock> m_senderLock;
    QFileSystemWatcher m_watcher;
    // The order in which this run was handed its messages: relayed ones go in their order.
    std::map<QString, quint64> m_handedOrder;
    // Messages on their way whose poster is gone (this run's, or found at its start).
    QSet<QString> m_settleable;
    // This run's messages that end at their first outcome (endAtOutcome).
    QSet<QString> m_endsAtOutcome;
    quint64 m_handed = 0;
    // A refusal told just now: a failed log-in that follows at once says the session ended
    // before the message could go, and it waits instead.
    QString m_refusedJustNow;
};

} // namespace core
