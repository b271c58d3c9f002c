#pragma once

#include "portal/connection.h"
#include "portal/connection_view.h"
#include "records/chosen_number.h"
#include "records/contact_book.h"
#include "records/history_file.h"

#include <QPixmap>
#include <QWidget>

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

namespace app {

class DrawnPopupMenu;
class SystemCommands;
class TrayIcon;
class TrayPresence;

// The main window: a slim strip, always on top and without a task-bar button, holding
// the number box, the message field and the Send button above a two-panel status bar.
// It owns the popup menu that carries every command, the blink timer, the notification
// icon and the connection to the portal, and does the whole start-up when it is made
// (the login dialog first). It runs modal dialogs from its constructor, so make it where
// a message loop may run. Closing it removes the icon and reports closed().
class TForm1 : public QWidget, public portal::ConnectionView {
    Q_OBJECT
public:
    // `browser` must outlive the window; every portal request goes through it.
    explicit TForm1(portal::Browser& browser, QWidget* parent = nullptr);

    QWidget* WebBrowser1;
    QPlainTextEdit* Memo1;
    QFrame* CoolBar1;
    QFrame* Panel1;
    QToolButton* SpeedButton1;
    QLabel* Image1;
    QLineEdit* Edit2;
    QComboBox* ComboBox1;
    QStatusBar* StatusBar1;
    QPushButton* BitBtn1;
    DrawnPopupMenu* PopupMenu1;
    QTimer* Timer1;

    QAction* bbbb1;
    QAction* eeee1;
    QAction* N1;
    QAction* N2;
    QAction* Messagereceived1;
    QAction* N3;
    QAction* TrackurMessage1;
    QAction* dddd1;
    QAction* cccc1;
    QAction* aaaa1;

    // The blink phase of Image1: true means the next tick shows it.
    bool ShowImageNext = false;
    // The popup menu's banner picture.
    QPixmap PopupBitmap;

    portal::Connection& connection() { return m_connection; }
    TrayIcon* trayIcon() const { return m_trayIcon; }
    SystemCommands* systemCommands() const { return m_systemCommands; }
    TrayPresence* trayPresence() const { return m_trayPresence; }
    // The text of status panel 0 or 1.
    QString statusPanelText(int panel) const;
    // A number chosen in a contact picker: it goes into the number box at the next activation.
    void useChosenNumber(const QString& phone);

    // The popup commands (also reached through the system menu and the tray).
    void bbbb1Click();
    void eeee1Click();
    void N1Click();
    void N2Click();
    void Messagereceived1Click();
    void N3Click();
    void TrackurMessage1Click();
    void dddd1Click();
    void cccc1Click();
    void aaaa1Click();

    // portal::ConnectionView
    void openInput() override;
    void closeInput() override;
    void closeSend() override;
    void startWorkingSign() override;
    void stopWorkingSign() override;
    void setMailboxAvailable(portal::MailboxKind kind, bool available) override;
    void setStatus(const QString& status, const QString& instruction) override;
    void showMessage(const QString& text) override;
    void showIoError(const QString& text) override;
    void askForCredentials() override;
    QString number() const override;
    QString message() const override;
    void openMailboxArea() override;
    void showMailboxText(const QString& text) override;
    void showMailboxLines(const QStringList& lines) override;
    QStringList mailboxDisplayLines(const QString& text) const override;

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
    void createControls();
    void createPopupMenu();
    void FormCreate();
    void FormActivate();
    void Timer1Timer();
    void Edit2MouseMove();
    void Image1MouseDown(const QPoint& pressInImage);
    void SpeedButton1Click();
    void BitBtn1Click();
    void WebBrowser1DocumentComplete();

    // The outer height, title bar and border included where the platform tells them.
    void setOuterHeight(int height);
    // Width in pixels that Memo1 gives a line of text.
    int memoWritingWidth() const;

    portal::Browser& m_browser;
    records::HistoryFile m_history;
    records::ContactBook m_contacts;
    records::ChosenNumber m_chosenNumber;
    portal::Connection m_connection;
    TrayIcon* m_trayIcon = nullptr;
    SystemCommands* m_systemCommands = nullptr;
    TrayPresence* m_trayPresence = nullptr;
    QLabel* m_statusPanel0 = nullptr;
    QLabel* m_statusPanel1 = nullptr;
};

} // namespace app
