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

#include <memory>
#include <optional>
#include <utility>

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
class MessageCostLabel;
class NumberHint;
class WaitingList;
class SystemCommands;
class TemplateList;
class TrayIcon;
class TrayPresence;

// The program's window: a slim strip, always on top and without a task-bar button, holding
// the number box, the message field and the Send button above a two-panel status bar.
// It owns the popup menu that carries every command, the blink timer, the notification
// icon and the connection to the portal, and does the whole start-up when it is made
// (the login dialog first). It runs modal dialogs from its constructor, so make it where
// a message loop may run. Closing it removes the icon and reports closed().
class MainStrip : public QWidget {
    Q_OBJECT
public:
    // The hide after a start without credentials: pending until the next timer tick, then
    // done for the rest of the run.
    enum class StartupHide { None, Pending, Done };

    // The strip shows `session`, which must outlive it; the login dialog at its start gives
    // the session's first log-in.
    explicit MainStrip(core::Session& session, QWidget* parent = nullptr);
    // With a session of its own on `browser`, which must outlive the window.
    explicit MainStrip(portal::Browser& browser, QWidget* parent = nullptr);

    core::Session& session() { return m_session; }
    portal::Connection& connection() { return m_connection; }
    TrayIcon* trayIcon() const { return m_trayIcon; }
    SystemCommands* systemCommands() const { return m_systemCommands; }
    TrayPresence* trayPresence() const { return m_trayPresence; }
    // Word to the desktop for what happens while nobody looks at the strip; its "Show"
    // shows the strip.
    DesktopNotices& desktopNotices() const { return *m_desktopNotices; }
    StartupHide startupHide() const { return m_startupHide; }
    QString statusText() const;
    QString instructionText() const;
    // A number chosen in a contact picker: it goes into the number box at the next activation.
    void useChosenNumber(const QString& phone);
    // A number and a message from an sms: link: they go into the box and the field, and the
    // strip shows. Nothing is sent until the user presses Send.
    void fillFromLink(const QString& number, const QString& message);

    // The controls, for tests that work them as a person would.
    QWidget* pageArea() const { return m_pageArea; }
    QPlainTextEdit* mailboxText() const { return m_mailboxText; }
    QToolButton* sendButton() const { return m_sendButton; }
    QLabel* envelope() const { return m_envelope; }
    QLineEdit* numberEdit() const { return m_numberEdit; }
    QComboBox* messageField() const { return m_messageField; }
    MessageCostLabel* messageCost() const { return m_messageCost; }
    TemplateList* templateList() const { return m_templateList; }
    QPushButton* closeMailboxButton() const { return m_closeMailboxButton; }
    QTimer* blinkTimer() const { return m_blinkTimer; }
    DrawnPopupMenu* popupMenu() const { return m_popupMenu; }
    QAction* showWindowAction() const { return m_showWindowAction; }
    QAction* connectAction() const { return m_connectAction; }
    QAction* configAction() const { return m_configAction; }
    QAction* selectContactAction() const { return m_selectContactAction; }
    QAction* inboxAction() const { return m_inboxAction; }
    QAction* historyAction() const { return m_historyAction; }
    QAction* sentFolderAction() const { return m_sentFolderAction; }
    QAction* sendLaterAction() const { return m_sendLaterAction; }
    QAction* waitingListAction() const { return m_waitingListAction; }
    // The waiting list, once opened.
    WaitingList* waitingList() const { return m_waitingList; }
    QAction* watchInboxAction() const { return m_watchInboxAction; }
    core::InboxWatch& inboxWatch() const { return *m_inboxWatch; }
    QAction* helpAction() const { return m_helpAction; }
    QAction* aboutAction() const { return m_aboutAction; }
    QAction* exitAction() const { return m_exitAction; }

    // What the strip shows: the input open or closed, the working sign, the mailbox items,
    // the two progress texts, the mailbox area and its text.
    void openInput();
    void closeInput();
    void startWorkingSign();
    void stopWorkingSign();
    void setMailboxAvailable(portal::MailboxKind kind, bool available);
    void setStatus(const StatusTexts& texts);
    void openMailboxArea();
    void showMailboxText(const QString& text);
    // How the mailbox area breaks a text into its display lines (at CR LF, and long lines
    // wherever it wraps them); the cleaning of a mailbox page counts those lines.
    QStringList mailboxDisplayLines(const QString& text) const;

    // Whether the next blink tick shows the envelope (or hides it); a test starts the blink
    // from a known phase.
    void setEnvelopeShowsNext(bool shows) { m_envelopeShowsNext = shows; }
    // Whether the envelope's picture is shown at this blink phase (the label itself always
    // is, and takes clicks).
    bool envelopeShown() const { return m_envelopeShown; }

signals:
    // The window has been closed (Exit, the system menu's Close, Alt+F4): the program ends.
    void closed();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    MainStrip(std::unique_ptr<core::Session> own, core::Session* shared, QWidget* parent);

    void createControls();
    void createMailboxArea();
    void createToolBar();
    void createInputControls();
    void createMessageField();
    void createStatusBar();
    void createCloseMailboxButton();
    void createPopupMenu();
    void startUp();

    void showWindow();
    void connectAgain();
    void editContacts();
    void pickContact();
    void openInbox();
    void openHistory();
    void openSentFolder();
    void sendLater();
    void openWaitingList();
    void followWaitingList();
    void watchInbox(bool on);
    void createInboxWatch();
    void announceMessages(const QList<portal::InboxMessage>& messages);
    void showHelp();
    void showAbout();
    void exitProgram();

    void fillInPickedNumber();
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

    void setStripHeight(int clientHeight);
    // The envelope's blink phase, which the tray icon follows where it can.
    void setEnvelopeShown(bool shown);
    // Width in pixels that the mailbox text gives a line of text.
    int mailboxWritingWidth() const;

    // The session of a strip made on a browser alone; a strip made on a session leaves it to
    // its maker.
    std::unique_ptr<core::Session> m_ownSession;
    core::Session& m_session;
    portal::Browser& m_browser;
    records::HistoryFile& m_history;
    records::ContactBook& m_contacts;
    portal::Connection& m_connection;
    records::ChosenNumber m_chosenNumber;

    QWidget* m_pageArea = nullptr;
    QPlainTextEdit* m_mailboxText = nullptr;
    QFrame* m_toolBar = nullptr;
    QFrame* m_inputPanel = nullptr;
    QToolButton* m_sendButton = nullptr;
    QLabel* m_envelope = nullptr;
    QLineEdit* m_numberEdit = nullptr;
    QComboBox* m_messageField = nullptr;
    MessageCostLabel* m_messageCost = nullptr;
    TemplateList* m_templateList = nullptr;
    NumberHint* m_numberHint = nullptr;
    QStatusBar* m_statusBar = nullptr;
    QLabel* m_statusText = nullptr;
    QLabel* m_instructionText = nullptr;
    QPushButton* m_closeMailboxButton = nullptr;
    QTimer* m_blinkTimer = nullptr;

    DrawnPopupMenu* m_popupMenu = nullptr;
    QAction* m_showWindowAction = nullptr;
    QAction* m_connectAction = nullptr;
    QAction* m_configAction = nullptr;
    QAction* m_selectContactAction = nullptr;
    QAction* m_inboxAction = nullptr;
    QAction* m_historyAction = nullptr;
    QAction* m_sentFolderAction = nullptr;
    QAction* m_sendLaterAction = nullptr;
    QAction* m_waitingListAction = nullptr;
    QAction* m_watchInboxAction = nullptr;
    QAction* m_helpAction = nullptr;
    QAction* m_aboutAction = nullptr;
    QAction* m_exitAction = nullptr;

    TrayIcon* m_trayIcon = nullptr;
    SystemCommands* m_systemCommands = nullptr;
    TrayPresence* m_trayPresence = nullptr;
    WaitingList* m_waitingList = nullptr;
    DesktopNotices* m_desktopNotices = nullptr;
    core::InboxWatch* m_inboxWatch = nullptr;
    // The waiting list's id of the message the user sent from the strip, until its outcome.
    QString m_ownMessage;
    // Since the user last typed in the number box or the message field.
    QElapsedTimer m_lastEdit;

    bool m_envelopeShowsNext = false;
    bool m_envelopeShown = true;
    QPixmap m_envelopePicture;
    QPixmap m_blankEnvelope;
    StartupHide m_startupHide = StartupHide::None;
};

} // namespace app
