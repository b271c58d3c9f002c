#pragma once

#include <QString>
#include <QStringList>

namespace portal {

enum class MailboxKind {
    Inbox,  // "Message received", Messagereceived1
    Outbox, // "Track ur Messages", TrackurMessage1
};

// What the connection state machine needs of the main window. The real window
// implements it; tests use a recording fake. Every call is synchronous.
class ConnectionView {
public:
    virtual ~ConnectionView() = default;

    // Unlock: Edit2 and ComboBox1 enabled, Timer1 stopped, Image1 visible,
    // SpeedButton1 enabled, in this order.
    virtual void unlock() = 0;
    // Send lock: SpeedButton1, Edit2 and ComboBox1 disabled, in this order.
    virtual void lockInput() = 0;
    virtual void setSendButtonEnabled(bool enabled) = 0;
    // Timer1 started: Image1 blinks.
    virtual void startTimer() = 0;
    // Timer1 stopped and Image1 visible; nothing is enabled.
    virtual void stopBlinking() = 0;
    virtual void setMailboxItemEnabled(MailboxKind item, bool enabled) = 0;
    // Both status panels: panel 0 "Status: ...", panel 1 "Instruction: ...".
    virtual void setStatus(const QString& panel0, const QString& panel1) = 0;

    // Modal; returns when the user has dismissed it. Completions may be handled meanwhile.
    virtual void showMessage(const QString& text) = 0;
    // The login dialog, modal, destroyed when it closes; it leaves LoginEmail/LoginPassword.
    virtual void showLoginDialog() = 0;

    // Edit2 and ComboBox1 texts as they are now.
    virtual QString numberText() const = 0;
    virtual QString messageText() const = 0;

    // One record of the send history; may raise records::IoError, which ends the
    // caller's handling there.
    virtual void appendHistory(const QString& number, const QString& message,
                               const QString& status) = 0;

    // The memo area of the mailbox views.
    virtual void setMemoText(const QString& text) = 0;
    // WantReturns off, the text put into Memo1, and its display lines read back: the
    // text broken at CR LF and wrapped at the memo's width and font.
    virtual QStringList memoDisplayLines(const QString& text) = 0;
    virtual void setMemoLines(const QStringList& lines) = 0;
    // Outer height 198 and "&Close" shown.
    virtual void openMemoArea() = 0;
};

} // namespace portal
