// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/dispatcher.h"
#include "portal/connection.h"
#include "portal/outcomes.h"

#include <QCoreApplication>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace app {

// The strip's two progress texts: one beginning "Status: ", one beginning "Instruction: ".
struct StatusTexts {
    QString status;
    QString instruction;

    bool operator==(const StatusTexts&) const = default;
};

// The words the strip shows for what the connection tells; the connection itself says no
// word a user reads.
class ConnectionTexts {
    Q_DECLARE_TR_FUNCTIONS(app::ConnectionTexts)
public:
    static StatusTexts connecting(bool atStart);
    static StatusTexts disconnected();
    static StatusTexts loginRetried();
    static StatusTexts connected();
    static StatusTexts sending();
    // A send another program asked the running window for, naming its number.
    static StatusTexts relayedSending(const QString& number);
    // A message of the waiting list going out while the strip holds the user's own.
    static StatusTexts waitingSending(const QString& number);
    // The user's message could not reach the portal: it waits in the list.
    static StatusTexts waitsForPortal();
    static StatusTexts settling();
    // A log-in that cannot go on; nothing for one that was accepted, or that ended where a
    // message box says it instead (no credentials, the send form missing).
    static std::optional<StatusTexts> loginEnded(const portal::LoginOutcome& outcome);
    static StatusTexts sendEnded(const portal::SendReport& report);
    // A send's record could not be written: nothing goes until Connect.
    static StatusTexts recordFailed();
    static StatusTexts mailboxAsked(portal::MailboxKind kind);
    static StatusTexts mailboxTimedOut();

    // The message boxes of a log-in that ended without a page to go on from.
    static QString missingCredentialsMessage();
    static QString sendFormMissingMessage();
    static QString mailboxWaitText();
    static QString mailboxTimedOutText();
};

// Follows a connection and says which two texts the strip shows after each thing it tells:
// the rule of what is said when, apart from the widgets that say it.
class StatusFollower : public QObject {
    Q_OBJECT
public:
    explicit StatusFollower(const portal::Connection& connection, QObject* parent = nullptr);
    // Tells the user's own message from the others the dispatcher sends: only the user's
    // own is said as "Sending" and its outcome; another is named as what it is, and not at
    // all while `typing` says the user is at the boxes.
    void followDispatcher(const core::Dispatcher& dispatcher,
                          std::function<bool(const core::Departure&)> own,
                          std::function<bool()> typing);

signals:
    void changed(const app::StatusTexts& texts);

private:
    void onSendStarted();
    void onSendEnded(const portal::SendReport& report);
    void onReady(portal::Readiness why);

    // What the strip says once the send form is up after the last send, until it is said.
    std::optional<StatusTexts> m_afterSend;
    const core::Dispatcher* m_dispatcher = nullptr;
    std::function<bool(const core::Departure&)> m_own;
    std::function<bool()> m_typing;
    // The send under way is not the user's: its steps leave the strip's words alone.
    bool m_othersSend = false;
    bool m_afterOthersSend = false;
};

} // namespace app
