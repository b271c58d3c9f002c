// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli/send_progress.h"
#include "portal/browser.h"
#include "portal/connection.h"
#include "portal/outcomes.h"
#include "records/history_file.h"
#include "records/waiting_list_file.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace cli {

// One log-in and a message to each of several numbers, in turn, through the same connection as
// the window and with the same history records, each message in the waiting list's journal
// while it is on its way. It is driven by the connection's outcomes
// alone and tells each number's as SendProgress does. finished() gives the exit code once
// every number has its outcome, or once nothing more can be sent (the numbers left are
// then named "not sent" and failure() says why).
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

    // How long each step may wait for the portal.
    void setRequestTimeout(std::chrono::milliseconds timeout);
    void start(portal::Credentials credentials);
    // Why the session ended before every number had its outcome; empty otherwise.
    const QString& failure() const { return m_progress.failure(); }

signals:
    void finished(int exitCode);

private:
    void sendNext();
    void onSendEnded(const portal::SendReport& report);
    void forget(const portal::SendReport& report);

    QStringList m_messages;
    SendProgress m_progress;
    records::HistoryFile m_history;
    portal::Connection m_connection;
    // Each message is written here, as on its way, before it is posted: killed meanwhile,
    // the next start of the program settles it against the portal's sent folder.
    records::WaitingListFile m_journal;
    // The send of the current number, on its way, and its line in the journal.
    std::optional<portal::SendId> m_awaiting;
    QString m_journalId;
};

} // namespace cli
