// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/file_handle.h"
#include "portal/outcomes.h"
#include "records/waiting_list_file.h"
#include "records/waiting_message.h"

#include <QDateTime>
#include <QFileSystemWatcher>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <chrono>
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
        Unsure,  // no reply and the outbox could not be read: it waits for the user
        Held,    // too late, or the portal stayed away too long: it waits for the user
    };
    Kind kind = Kind::Sent;
    QString number;
    QString reason;
};

// The waiting outbox at work: messages for later, and messages that could not reach the
// portal, sent through the window's connection when their time comes. One alarm stands for
// the next due message; nothing looks at the clock in between. Only one copy of the
// program sends (it holds the outbox's sender lock); the others, and the command line,
// only write the journal, which this copy watches.
//
// A message is marked posted in the journal before it goes, so a copy killed meanwhile
// settles it against the portal's outbox at its next start instead of posting it again.
// One that could not reach the portal waits and is tried again after growing pauses (a
// new log-in each time), for `retryFor`, and at once when the portal may be back (the
// network came back, a log-in went through). One whose outcome is unsure is never sent
// again by the program; one the portal refused is done.
class WaitingSender : public QObject {
    Q_OBJECT
public:
    struct Limits {
        std::chrono::minutes lateLimit{60};
        std::chrono::hours retryFor{24};
    };

    // The file, clock and connection must outlive the sender.
    WaitingSender(records::WaitingListFile& file, platform::Clock& clock,
                  portal::Connection& connection, Limits limits, QObject* parent = nullptr);

    // The program's start: reads the outbox, holds messages too late to go, and begins to
    // send when this copy is the one that sends. Call once, after the connection started.
    void start();
    bool sends() const { return m_sends; }

    const std::map<QString, records::WaitingMessage>& items() const { return m_file.items(); }
    // Messages the outbox holds.
    int count() const { return static_cast<int>(m_file.items().size()); }

    // A message for `due`; its id in `id`. A failed write changes nothing.
    platform::FileResult queue(const QString& number, const QString& message, const QDateTime& due,
                               QString* id = nullptr);
    // The message changed by the user: it goes at its (new) time.
    platform::FileResult edit(const QString& id, const QString& number, const QString& message,
                              const QDateTime& due);
    platform::FileResult remove(const QString& id);
    // Goes at the next chance, whatever its state (a posted one is on its way already).
    platform::FileResult sendNow(const QString& id);

    // The portal may answer again (the network is back): waiting messages go at once.
    void portalMayBeBack();
    // Reads what other writers (the command line) put in the journal.
    void reload();

signals:
    // The messages or their states changed.
    void changed();
    void noticed(const core::WaitingNotice& notice);
    // A write of the journal failed; `text` is the I/O error's.
    void writeFailed(const QString& text);

private:
    platform::FileResult write(records::WaitingMessage item);
    void pump();
    void arm();
    bool settleNextPosted();
    void cannotReachPortal(const QDateTime& now);
    void onSendEnded(const portal::SendReport& report);
    void onLoginEnded(const portal::LoginOutcome& outcome);
    void endRefused(const QString& id, const QString& reason);
    void waitAgain(records::WaitingMessage item, const QDateTime& now);
    void watch();

    records::WaitingListFile& m_file;
    platform::Clock& m_clock;
    portal::Connection& m_connection;
    Limits m_limits;
    bool m_sends = false;
    std::unique_ptr<QLockFile> m_senderLock;
    QFileSystemWatcher m_watcher;
    // The send of ours on its way, and the message it is.
    std::optional<portal::SendId> m_awaiting;
    QString m_awaitingItem;
    // A refusal told just now: a failed log-in that follows at once says the session ended
    // before the message could go, and it waits instead.
    QString m_refusedJustNow;
};

} // namespace core
