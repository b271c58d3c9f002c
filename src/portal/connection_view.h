#pragma once

#include "portal/credentials.h"
#include "portal/outcomes.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace portal {

enum class MailboxKind {
    Inbox,  // the messages received
    Outbox, // the state of the messages sent
};

// What the connection shows and asks of whoever presents it: the main window, a test's
// recording fake, or a front end without widgets. It names what the connection needs,
// not the controls that do it. Every call is synchronous.
class ConnectionView {
public:
    virtual ~ConnectionView() = default;

    // Ready for the next message: the number and the message open, the working sign
    // stopped (and left showing), then Send open, in this order.
    virtual void openInput() = 0;
    // Closed while a message goes out: Send, the number and the message, in this order.
    virtual void closeInput() = 0;
    // Send closed while a mailbox page is fetched; nothing else changes.
    virtual void closeSend() = 0;
    // The working sign runs (a log-in or a send is under way).
    virtual void startWorkingSign() = 0;
    // The working sign stops and stays showing; nothing is opened.
    virtual void stopWorkingSign() = 0;
    virtual void setMailboxAvailable(MailboxKind kind, bool available) = 0;
    // The two progress texts: one beginning "Status: ", one beginning "Instruction: ".
    virtual void setStatus(const QString& status, const QString& instruction) = 0;

    // Modal: returns when the user has dismissed it. Completions may be handled meanwhile.
    virtual void showMessage(const QString& text) = 0;
    // A failed file operation, in the default error report; the program goes on.
    virtual void showIoError(const QString& text) = 0;
    // Asks for the credentials (modal), offering `current`, the ones in use: returns those
    // the user confirmed, or nothing when the dialog was closed without taking any.
    virtual std::optional<Credentials> askForCredentials(const Credentials& current) = 0;

    // The number and the message as they are now.
    virtual QString number() const = 0;
    virtual QString message() const = 0;

    // The mailbox area: opened, given a text as it stands, or the lines to show.
    virtual void openMailboxArea() = 0;
    virtual void showMailboxText(const QString& text) = 0;
    virtual void showMailboxLines(const QStringList& lines) = 0;
    // How the mailbox area breaks a text into its display lines (at CR LF, and long lines
    // wherever it wraps them); the cleaning of a mailbox page counts those lines.
    virtual QStringList mailboxDisplayLines(const QString& text) const = 0;

    // What became of a step, told once. A front end without a window is driven by these
    // alone. A send's outcome is told as soon as it is decided, before it is recorded, so
    // it is known even when the record then fails (showIoError follows). readyToSend() is
    // always the last thing a step does: a front end may send the next message from it.
    //
    // A log-in ended: accepted (the send form is up), or it cannot go on until Connect.
    // Also told when a form the connection needs did not come back after a send.
    virtual void loginEnded(const LoginOutcome& outcome) { Q_UNUSED(outcome); }
    // A send ended, settled against the outbox where its reply was lost.
    virtual void sendEnded(const SendReport& report) { Q_UNUSED(report); }
    // The send form is up and the input open: the next message may go.
    virtual void readyToSend() {}
};

} // namespace portal
