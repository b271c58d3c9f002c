// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/connection_texts.h"
#include "core/session.h"
#include "core/waiting_sender.h"
#include "portal/connection.h"
#include "portal/inbox_messages.h"
#include "records/chosen_number.h"
#include "records/contact_book.h"
#include "records/history_file.h"

#include <QElapsedTimer>
#include <QPixmap>
#include <QWidget>

#include <optional>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTimer;
class QToolButton;

namespace portal {
class Browser;
}

namespace core {
class InboxWatch;
}

namespace app {

class DesktopNotices;
class DrawnPopupMenu;
class LinkFillQuestion;
class WaitingList;
class ConversationsWindow;
class TrayPresence;

// The program's window: a slim strip, always on top and without a task-bar button, holding
// the number box, the message field and the Send button above a two-panel status bar.
// It owns the popup menu that carries every command, the blink timer and what the
// connection tells the user, and does its start-up when it is made (the login dialog
// first). It runs modal dialogs from its constructor, so make it where a message loop may
// run. Its controls and the popup's items carry object names, for the artwork, the
// accessibility tree and the tests. The notification icon is added by the application once
// the strip is up (addTrayIcon()) and follows its signals. Closing it reports closed().
class MainStrip : public QWidget {
    Q_OBJECT
public:
    // The strip shows `session`, which must outlive it; the login dialog at its start gives
    // the session's first log-in.
    explicit MainStrip(core::Session& session, QWidget* parent = nullptr);
    // A start with credentials known beforehand (the remembered account of a start by the
    // session bus, where nobody waits at the screen): no login dialog, the log-in at once.
    MainStrip(core::Session& session, const portal::Credentials& startWith,
              QWidget* parent = nullptr);

    // What the notification icon is made with: the menu it opens, and whether the desktop
    // has a tray to carry it.
    DrawnPopupMenu* popupMenu() const { return m_popupMenu; }
    TrayPresence* trayPresence() const { return m_trayPresence; }
    // Word to the desktop for what happens while nobody looks at the strip; its "Show"
    // shows the strip.
    DesktopNotices& desktopNotices() const { return *m_desktopNotices; }
    // A number and a message from an sms: link: they go into the box and the field, and the
    // strip shows. Over what the user typed they go only once the user says so. Nothing is
    // sent until the user presses Send.
    void fillFromLink(const QString& number, const QString& message);

    // What the strip shows: the two progress texts, the mailbox area and its text.
    void setStatus(const StatusTexts& texts);
    void openMailboxArea();
    void showMailboxText(const QString& text);
    // How the mailbox area breaks a text into its display lines (at CR LF, and long lines
    // wherever it wraps them); the cleaning of a mailbox page counts those lines.
    QStringList mailboxDisplayLines(const QString& text) const;

signals:
    // The window has been closed (Exit, the system menu's Close, Alt+F4): the program ends.
    void closed();
    // The envelope's picture shown or blanked, at every step of its blink and when the blink
    // stops: the notification icon blinks with it where it can.
    void envelopeBlinked(bool shown);
    // Messages came that the user has not looked at (true), or the user viewed the inbox
    // (false): the notification icon carries a mark meanwhile.
    void messageMarkChanged(bool marked);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    MainStrip(core::Session& session, std::optional<portal::Credentials> startWith,
              QWidget* parent);
    void putLinkIn(const QString& number, const QString& message);

    // The hide after a start without credentials: pending until the next timer tick, then
    // done for the rest of the run.
    enum class StartupHide { None, Pending, Done };

    void createControls();
    void createMailboxArea();
    void createToolBar();
    void createInputControls();
    void createMessageField();
    void createStatusBar();
    void createCloseMailboxButton();
    void createPopupMenu();
    void startUp(std::optional<portal::Credentials> startWith);

    void showWindow();
    void connectAgain();
    void editContacts();
    void pickContact();
    void openInbox();
    void openHistory();
    void openSentFolder();
    void sendLater();
    void openWaitingList();
    void openConversations();
    // A notice's Reply: the conversation with `number`, its reply field ready.
    void replyTo(const QString& number);
    void followWaitingList();
    void watchInbox(bool on);
    void createInboxWatch();
    void announceMessages(const QList<portal::InboxMessage>& messages);
    void showHelp();
    void showAbout();
    void exitProgram();

    void fillInPickedNumber();
    // A number chosen in a contact picker: it goes into the number box at the next activation.
    void useChosenNumber(const QString& phone);
    void blinkTick();
    void clearPlaceholder();
    void openPopupFromEnvelope(const QPoint& pressInEnvelope);
    void readyThePage();
    void send();
    bool userIsTyping() const;
    void closeMailboxArea();

    // What the connection tells, shown.
    void connectToConnection();
    void onLoginStarted(portal::LoginStart how);
    void onLoginEnded(const portal::LoginOutcome& outcome);
    void onCredentialsWanted(const portal::Credentials& current);
    void onDeparted(const core::Departure& departure);
    void onArrived(const core::Departure& departure, const portal::SendReport& report);
    void onReady(portal::Readiness why);
    void onMailboxArrived(const QString& pageText);
    void openMailbox(portal::MailboxKind kind);
    void followStep();
    bool typesKeys(const QWidget* control) const;
    bool keyAsksForPopup(QEvent* event);
    // A modal box, shown from the event loop once the step that asked for it is over.
    void showMessageLater(const QString& text);

    // The input open or closed, the working sign, the mailbox items.
    void openInput();
    void closeInput();
    void startWorkingSign();
    void stopWorkingSign();
    void setMailboxAvailable(portal::MailboxKind kind, bool available);

    void setStripHeight(int clientHeight);
    // The envelope's blink phase, which the tray icon follows where it can.
    void setEnvelopeShown(bool shown);
    // Width in pixels that the mailbox text gives a line of text.
    int mailboxWritingWidth() const;
    // The instruction panel shows its text (kept whole in its tooltip) cut to its width.
    void fitInstruction();

    core::Session& m_session;
    portal::Browser& m_browser;
    records::HistoryFile& m_history;
    records::ContactBook& m_contacts;
    portal::Connection& m_connection;
    records::ChosenNumber m_chosenNumber;

    QPlainTextEdit* m_mailboxText = nullptr;
    QFrame* m_toolBar = nullptr;
    QFrame* m_inputPanel = nullptr;
    QToolButton* m_sendButton = nullptr;
    QLabel* m_envelope = nullptr;
    QLineEdit* m_numberEdit = nullptr;
    QComboBox* m_messageField = nullptr;
    QStatusBar* m_statusBar = nullptr;
    QLabel* m_statusText = nullptr;
    QLabel* m_instructionText = nullptr;
    QPushButton* m_closeMailboxButton = nullptr;
    QTimer* m_blinkTimer = nullptr;

    DrawnPopupMenu* m_popupMenu = nullptr;
    QAction* m_inboxAction = nullptr;
    QAction* m_sentFolderAction = nullptr;
    QAction* m_watchInboxAction = nullptr;

    TrayPresence* m_trayPresence = nullptr;
    WaitingList* m_waitingList = nullptr;
    ConversationsWindow* m_conversations = nullptr;
    LinkFillQuestion* m_linkQuestion = nullptr;
    DesktopNotices* m_desktopNotices = nullptr;
    core::InboxWatch* m_inboxWatch = nullptr;
    // The waiting list's id of the message the user sent from the strip, until its outcome.
    QString m_ownMessage;
    // The instruction panel's whole text, which the panel may show cut to its width.
    QString m_instruction;
    // Since the user last typed in the number box or the message field.
    QElapsedTimer m_lastEdit;

    bool m_envelopeShowsNext = false;
    QPixmap m_envelopePicture;
    QPixmap m_blankEnvelope;
    StartupHide m_startupHide = StartupHide::None;
};

} // namespace app
