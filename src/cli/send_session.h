// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli/send_progress.h"
#include "core/dispatcher.h"
#include "core/message_check.h"
#include "core/waiting_sender.h"
#include "platform/clock.h"
#include "portal/browser.h"
#include "portal/connection.h"
#include "portal/outcomes.h"
#include "records/history_file.h"
#include "records/waiting_list_file.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <map>

namespace cli {

// The command line's own send, on the road every message takes: each number's message is
// handed to the waiting list (the one check, the journal on disk) before the log-in, and
// goes through the one dispatcher on a connection of its own, with the same history records
// as the window. Only the copy that holds the sender lock sends: this one takes it, or waits
// for it while another copy holds it (up to the request timeout), and then sends like any
// copy, settling first what ended runs left on its way and sending what is due, in the
// dispatcher's order. It tells its own numbers' outcomes as SendProgress does and ends once
// they all have one (and what it started for others has ended). Its own messages are done
// with at their outcome, whatever it is: the script has the exit status, so none goes later
// by surprise; only an unsure one stays in the waiting list for the user. A kill leaves
// them in the journal, for the next start of any copy. finished() gives the exit code once
// every number has its outcome, or once nothing more can be sent (the numbers left are then
// named "not sent" and failure() says why).
class SendSession : public QObject {
    Q_OBJECT
public:
    using Output = SendProgress::Output;

    // `messages` holds each number's message, in the order of `numbers`.
    SendSession(portal::Browser& browser, QStringList numbers, QStringList messages,
                QString portalDomain, Output output, QObject* parent = nullptr);
    // The same message to every number.
    SendSession(portal::Browser& browser, const QStringList& numbers, const QString& message,
                QString portalDomain, Output output, QObject* parent = nullptr);

    // How long each step may wait for the portal, and the wait for another copy that sends.
    void setRequestTimeout(std::chrono::milliseconds timeout);
    // Whether the messages may be left in the waiting list, for the copy that sends it, when
    // it does not end within the wait (exit kExitWaiting). Not for an account the caller
    // named: that copy may be logged in to another; nothing is sent then (kExitUndecided).
    void setLeaveToSendingCopy(bool leave) { m_mayLeave = leave; }
    void start(portal::Credentials credentials);
    // Why the session ended before every number had its outcome; empty otherwise.
    const QString& failure() const { return m_progress.failure(); }

signals:
    void finished(int exitCode);
    // Something to tell while the session goes on: it waits for another copy, say.
    void said(const QString& text);

private:
    void go();
    bool handOverAll();
    void onLockWaitOver();
    void onChanged();
    void lookAtOwn();
    void onArrived(const core::Departure& departure, const portal::SendReport& report);
    void tellInOrder();
    void onProgressFinished(int exitCode);
    bool allOwnTold() const;

    QStringList m_numbers;
    QStringList m_messages;
    SendProgress m_progress;
    records::HistoryFile m_history;
    portal::Connection m_connection;
    records::WaitingListFile m_journal;
    platform::SystemClock m_clock;
    core::BookNames m_names;
    core::Dispatcher m_dispatcher;
    core::WaitingSender m_sender;
    portal::Credentials m_credentials;
    std::chrono::milliseconds m_timeout = portal::Connection::kDefaultRequestTimeout;
    QTimer m_lockWait;
    bool m_mayLeave = true;
    bool m_waitingForLock = false;
    bool m_leftToSendingCopy = false;
    bool m_lookQueued = false;
    // This session's messages in the waiting list, in the order of the numbers, and the
    // outcomes heard and not yet told (told in that order).
    QStringList m_ids;
    std::map<QString, portal::SendReport> m_heard;
    // The exit code, once the numbers are told, kept while what is on its way lands.
    std::optional<int> m_endCode;
};

} // namespace cli
