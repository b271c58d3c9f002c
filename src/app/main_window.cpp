/*
 * Builds the strip window and serves as the screen side of the portal connection: clicks, menu
 * items and loaded pages are passed to m_connection, and the ConnectionView overrides near the end
 * change what the strip shows. The constructor makes the controls and the menu, connects the timer
 * and the browser, and then FormCreate runs the login dialog, reads the credentials it leaves
 * behind and starts the connection. Timer1 does two jobs: it blinks Image1, and it carries out the
 * single hide after a start without credentials, with HideOnStart as the state. The mailbox text
 * has no window of its own; Memo1 lies below the visible part of the strip until the strip is made
 * taller.
 */
#include "app/main_window.h"

#include "app/after_first_paint.h"
#include "app/app_resources.h"
#include "app/app_state.h"
#include "app/artwork.h"
#include "app/dialogs/about_box.h"
#include "app/dialogs/login_dialog.h"
#include "app/help.h"
#include "app/popup_menu.h"
#include "app/system_commands.h"
#include "app/tray_icon.h"
#include "app/tray_presence.h"
#include "app/window_commands.h"
#include "platform/settings.h"
#include "platform/ui/look.h"
#include "platform/ui/message_box.h"
#include "platform/ui/text_box_lines.h"
#include "portal/browser.h"
#include "portal/contract_file.h"
#include "portal/credentials.h"
#include "records/dialogs/contact_editor.h"
#include "records/dialogs/contact_picker.h"
#include "records/dialogs/history_viewer.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

namespace app {
namespace {

using platform::named;
using platform::sansSerifFont;

const QColor kSkyBlue(144, 200, 255);
const QColor kPaleGreen(208, 255, 208);
const QColor kNavy(0, 0, 128);

// The strip is never resized by hand: its width is fixed and its height is set in code. The outer
// height less the client height, 71 - 44 = 27, doubles as the assumed title bar height in
// setOuterHeight.
constexpr int kClientWidth = 546;
constexpr int kCompactClientHeight = 44;
constexpr int kCompactOuterHeight = 71;
constexpr int kStatusBarHeight = 18;
// This is ordinary text in Edit2, not a Qt placeholder, so it is recognised by exact comparison
// and number() returns it like typed text.
const QString kPlaceholder = QStringLiteral("Enter number here");

// Works on a copy of the widget's current palette, so roles coloured by an earlier call are kept.
// The colour applies to the enabled and disabled looks alike.
void paint(QWidget* widget, QPalette::ColorRole role, const QColor& colour)
{
    QPalette look = widget->palette();
    look.setColor(role, colour);
    widget->setPalette(look);
}

// A caption colour for the enabled look only: a disabled button keeps the platform's
// greyed text, so a locked Send button does not look ready.
void paintCaption(QWidget* widget, const QColor& colour)
{
    QPalette look = widget->palette();
    look.setColor(QPalette::Active, QPalette::ButtonText, colour);
    look.setColor(QPalette::Inactive, QPalette::ButtonText, colour);
    widget->setPalette(look);
}

} // namespace

// The window flags are chosen before m_trayPresence exists, hence the static query. m_connection
// receives this window as its view while the control pointers are still unset, so nothing may make
// it call the view before createControls has run. It also takes m_history, which must stay
// declared ahead of it in the class.
TForm1::TForm1(portal::Browser& browser, QWidget* parent)
    : QWidget(parent,
              windowFlagsForTray(Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                                     Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                     Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint,
                                 TrayPresence::query())),
      m_browser(browser),
      m_connection(*this, browser, m_history, platform::portalDomain(), portal::portalContract())
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Quorvalis!"));
    setWindowIcon(programIcon());
    setFont(sansSerifFont(11));
    move(194, 155);
    setFixedSize(kClientWidth, kCompactClientHeight);

    createControls();
    createPopupMenu();

    // No task-bar button while a notification icon can bring the strip back; an ordinary
    // window, which a task bar lists, while there is none.
    m_trayPresence = new TrayPresence(this);
    connect(m_trayPresence, &TrayPresence::changed, this,
            [this](bool available) { adaptWindowToTray(*this, available); });

    // The timer runs from creation: ticks during the login dialog already blink Image1.
    Timer1->start();
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
    // Connected before FormCreate, because the browser is prepared and the connection started in
    // there, and a page that loads early must not be missed.
    connect(&m_browser, &portal::Browser::documentComplete, this,
            &TForm1::WebBrowser1DocumentComplete);

    FormCreate();
}

// The stacking matters. ComboBox1 is a child of the window, not of Panel1, and shows in the gap
// between Edit2 and SpeedButton1 only because it is made after CoolBar1. StatusBar1 likewise
// covers Memo1 where they overlap: at client height 44 the bar starts at 26, and Memo1 starts at
// 28.
void TForm1::createControls()
{
    // Created in the order that leaves the later controls above the earlier ones.
    WebBrowser1 = named(new QWidget(this), "WebBrowser1");
    WebBrowser1->setGeometry(5, 168, 524, 150);
    WebBrowser1->hide(); // the page itself is never shown: Browser does the work

    Memo1 = named(new QPlainTextEdit(this), "Memo1");
    Memo1->setGeometry(0, 28, 545, 128);
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setFont(sansSerifFont(13));
    paint(Memo1, QPalette::Base, kSkyBlue);
    paint(Memo1, QPalette::Text, Qt::blue);

    CoolBar1 = named(new QFrame(this), "CoolBar1");
    CoolBar1->setGeometry(0, 0, kClientWidth, 30);
    CoolBar1->setFrameShape(QFrame::StyledPanel);
    CoolBar1->setAutoFillBackground(true);
    paint(CoolBar1, QPalette::Window, kSkyBlue);

    Panel1 = named(new QFrame(CoolBar1), "Panel1");
    Panel1->setGeometry(9, 2, 529, 22);
    Panel1->setAutoFillBackground(true);
    paint(Panel1, QPalette::Window, kSkyBlue);

    SpeedButton1 = named(new QToolButton(Panel1), "SpeedButton1");
    SpeedButton1->setGeometry(481, 0, 48, 22);
    SpeedButton1->setText(QStringLiteral("Send !"));
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    SpeedButton1->setFont(sansSerifFont(11));
    paintCaption(SpeedButton1, kNavy);
    // Stays locked until openInput unlocks it.
    SpeedButton1->setEnabled(false);
    connect(SpeedButton1, &QToolButton::clicked, this, &TForm1::SpeedButton1Click);

    Image1 = named(new QLabel(Panel1), "Image1");
    const QPixmap picture = messageIcon();
    Image1->setPixmap(picture);
    Image1->setGeometry(2, 3, picture.width(), picture.height());
    Image1->setToolTip(QStringLiteral("Click to get message!"));
    // A QLabel has no clicked signal, so presses on the picture are picked up in eventFilter.
    Image1->installEventFilter(this);

    Edit2 = named(new QLineEdit(Panel1), "Edit2");
    Edit2->setGeometry(21, 1, 113, 21);
    paint(Edit2, QPalette::Base, kPaleGreen);
    // Without tracking, Qt reports mouse moves only while a button is held, and the placeholder
    // would not clear when the pointer merely passes over.
    Edit2->setMouseTracking(true);
    Edit2->installEventFilter(this);

    ComboBox1 = named(new QComboBox(this), "ComboBox1");
    ComboBox1->setGeometry(146, 2, 345, 21);
    ComboBox1->setEditable(true);
    // Pressing Enter in the field must not add the typed message to the list of ready-made ones.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->lineEdit()->setCursor(Qt::IBeamCursor);
    paint(ComboBox1, QPalette::Base, kPaleGreen);

    StatusBar1 = named(new QStatusBar(this), "StatusBar1");
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setAutoFillBackground(true);
    paint(StatusBar1, QPalette::Window, kSkyBlue);
    m_statusPanel0 = named(new QLabel(StatusBar1), "StatusPanel0");
    m_statusPanel0->setFixedWidth(145);
    m_statusPanel1 = named(new QLabel(StatusBar1), "StatusPanel1");
    StatusBar1->addWidget(m_statusPanel0);
    // The stretch of 1 gives this panel all the width that the fixed 145 pixels of the first one
    // leave.
    StatusBar1->addWidget(m_statusPanel1, 1);

    BitBtn1 = named(new QPushButton(QStringLiteral("&Close"), this), "BitBtn1");
    BitBtn1->setGeometry(494, 31, 30, 16);
    BitBtn1->setFont(platform::legacyFont(QStringLiteral("MS Serif"), 8));
    paintCaption(BitBtn1, Qt::blue);
    // At the compact height the button would lie on top of the status bar, so it shows only
    // together with the mailbox area.
    BitBtn1->hide();
    connect(BitBtn1, &QPushButton::clicked, this, &TForm1::BitBtn1Click);

    setTabOrder(Edit2, ComboBox1);
    setTabOrder(ComboBox1, Memo1);
    setTabOrder(Memo1, BitBtn1);

    Timer1 = named(new QTimer(this), "Timer1");
    Timer1->setInterval(500);

    // Qt holds back the resize event of a window that is not yet visible, so the first placing is
    // done here: 44 - 18 puts the bar at 26.
    StatusBar1->setGeometry(0, height() - kStatusBarHeight, width(), kStatusBarHeight);
}

// The two mailbox items start disabled, and setMailboxAvailable switches them later. The menu must
// be complete before FormCreate, where the system menu and the notification icon are built on it.
void TForm1::createPopupMenu()
{
    PopupMenu1 = named(new DrawnPopupMenu(this), "PopupMenu1");
    const auto item = [this](const char* name, const char* caption, bool enabled,
                             void (TForm1::*handler)()) {
        QAction* action = named(PopupMenu1->addAction(QLatin1String(caption)), name);
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    bbbb1 = item("bbbb1", "Show the Window", true, &TForm1::bbbb1Click);
    eeee1 = item("eeee1", "Connect", true, &TForm1::eeee1Click);
    N1 = item("N1", "Config", true, &TForm1::N1Click);
    N2 = item("N2", "Select Contact", true, &TForm1::N2Click);
    Messagereceived1 =
        item("Messagereceived1", "Message received", false, &TForm1::Messagereceived1Click);
    N3 = item("N3", "Message have sent", true, &TForm1::N3Click);
    TrackurMessage1 =
        item("TrackurMessage1", "Track ur Messages", false, &TForm1::TrackurMessage1Click);
    dddd1 = item("dddd1", "Help", true, &TForm1::dddd1Click);
    cccc1 = item("cccc1", "About Quorvalis!", true, &TForm1::cccc1Click);
    aaaa1 = item("aaaa1", "Exit", true, &TForm1::aaaa1Click);
    attachItemBitmaps(*PopupMenu1);
}

void TForm1::FormCreate()
{
    {
        TForm7 login(this);
        // The browser gets ready while the dialog waits for the user, never before the
        // dialog is on screen: nobody waits for Chromium to start.
        afterFirstPaint(login, this, [this] { m_browser.prepare(); });
        // The result of exec() is not used; whether the user logged in is judged from the stored
        // credentials below. The timer already ticks in this event loop.
        login.exec();
    }

    // Both parts are needed: an e-mail without a password counts as no credentials.
    const bool haveCredentials = !portal::LoginEmail.isEmpty() && !portal::LoginPassword.isEmpty();
    if (!haveCredentials) {
        platform::showMessage(QStringLiteral("\"Quorvalis!\" will minimize!"));
        // Set only after the message box has closed, so ticks during the box still blink and the
        // strip does not hide behind it.
        HideOnStart = 1;
    }

    PopupBitmap = loadPopupBitmap();
    PopupMenu1->setPopupBitmap(PopupBitmap);

    // Move, Minimize, Close and a copy of every popup item but the first.
    m_systemCommands =
        new SystemCommands(*this, *PopupMenu1, [this] { return m_trayPresence->available(); });

    m_trayIcon = new TrayIcon(programIcon(), *this, *PopupMenu1);
    m_trayIcon->show();

    ComboBox1->addItem(QStringLiteral("How are you doing?"));
    ComboBox1->addItem(QStringLiteral("Are you at home?"));
    // Qt selects the first item added to an empty combo box, so the selection and the text are
    // cleared to start with an empty message.
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->setEditText(QString());

    m_connection.start(haveCredentials);
    Edit2->setText(kPlaceholder);
}

// Runs each time the window becomes active. With no choice waiting, the box keeps its text.
void TForm1::FormActivate()
{
    // A choice goes in once; a number typed after it is never replaced by that older choice.
    if (const auto picked = m_chosenNumber.take())
        Edit2->setText(*picked);
}

// Only stores the number. Edit2 changes when the user comes back from the picker and the strip is
// activated, and the choice then replaces whatever the box holds.
void TForm1::useChosenNumber(const QString& phone)
{
    m_chosenNumber.choose(phone);
}

void TForm1::Timer1Timer()
{
    if (HideOnStart == 1) {
        // Hidden only where the notification icon can bring it back; otherwise it stays.
        if (m_trayPresence->available())
            hide();
        // The blink stops along with the hide and the phase is left as it was; startWorkingSign
        // sets the timer going again. HideOnStart moves to 2 even if the strip could not be
        // hidden, so the hide is tried once only.
        Timer1->stop();
        HideOnStart = 2;
        return;
    }
    // ShowImageNext begins as false, so the first tick hides the picture and the second shows it:
    // at 500 ms a tick, one blink takes a second.
    Image1->setVisible(ShowImageNext);
    ShowImageNext = !ShowImageNext;
}

void TForm1::Edit2MouseMove()
{
    if (Edit2->text() == kPlaceholder)
        Edit2->clear();
}

// Passes no arguments; the number and the message are there to be read through number() and
// message().
void TForm1::SpeedButton1Click()
{
    m_connection.send();
}

void TForm1::BitBtn1Click()
{
    setOuterHeight(kCompactOuterHeight);
    BitBtn1->hide();
}

void TForm1::WebBrowser1DocumentComplete()
{
    m_connection.pageLoaded();
}

void TForm1::bbbb1Click()
{
    showTheWindow(*this);
}

void TForm1::eeee1Click()
{
    m_connection.connect();
}

void TForm1::N1Click()
{
    records::ContactEditor editor(m_contacts, this);
    editor.exec();
}

// Pickers and the contact editor work on the same m_contacts. A chosen number goes through
// useChosenNumber, not straight into the box.
void TForm1::N2Click()
{
    // Modeless and made anew each time; the window keeps every picker until it goes.
    auto* picker = new records::ContactPicker(m_contacts, this);
    connect(picker, &records::ContactPicker::numberChosen, this, &TForm1::useChosenNumber);
    picker->show();
}

void TForm1::Messagereceived1Click()
{
    m_connection.openMailbox(portal::MailboxKind::Inbox);
}

void TForm1::N3Click()
{
    records::HistoryViewer viewer(m_history, this);
    viewer.exec();
}

void TForm1::TrackurMessage1Click()
{
    m_connection.openMailbox(portal::MailboxKind::Outbox);
}

void TForm1::dddd1Click()
{
    showHelp();
}

void TForm1::cccc1Click()
{
    showAboutBox(this);
}

// Goes through close() so that Exit takes the same path as the title bar's button: closeEvent runs
// and closed() is emitted.
void TForm1::aaaa1Click()
{
    close();
}

// Any value other than 0 gives the second panel.
QString TForm1::statusPanelText(int panel) const
{
    return (panel == 0 ? m_statusPanel0 : m_statusPanel1)->text();
}

bool TForm1::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QWidget::event(event);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Edit2 && event->type() == QEvent::MouseMove)
        Edit2MouseMove();
    else if (watched == Image1 && event->type() == QEvent::MouseButtonPress)
        Image1MouseDown(static_cast<QMouseEvent*>(event)->position().toPoint());
    // The base class returns false, so Edit2 and Image1 still get the event after it has been
    // looked at here.
    return QWidget::eventFilter(watched, event);
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // The notification icon has already gone: it watches the window's close itself.
    event->accept();
    emit closed();
}

// Reached only by keys that the focused control did not use up. The popup helper runs after the
// base class, whether or not that accepted the key.
void TForm1::keyPressEvent(QKeyEvent* event)
{
    QWidget::keyPressEvent(event);
    keyPressedOnWindow(*this, *PopupMenu1);
}

void TForm1::Image1MouseDown(const QPoint& pressInImage)
{
    imagePressed(*PopupMenu1, *this, pressInImage);
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The tool bar keeps to the top edge, the status bar to the bottom one.
    CoolBar1->setGeometry(0, 0, width(), CoolBar1->height());
    StatusBar1->setGeometry(0, height() - kStatusBarHeight, width(), kStatusBarHeight);
}

// Turns an outer height into the client height that setFixedSize expects. With a 27 pixel title
// bar, 71 gives 44 and 198 gives 171; the resize event that follows moves the status bar, in the
// second case to 171 - 18 = 153.
void TForm1::setOuterHeight(int outerHeight)
{
    int decoration = frameGeometry().height() - geometry().height();
    if (decoration <= 0) // no frame known yet (or none at all): the designed title bar
        decoration = kCompactOuterHeight - kCompactClientHeight;
    setFixedSize(kClientWidth, outerHeight - decoration);
}

void TForm1::openInput()
{
    Edit2->setEnabled(true);
    ComboBox1->setEnabled(true);
    Timer1->stop();
    // The timer may have stopped while the picture was hidden, so it is shown explicitly.
    // ShowImageNext is not reset: if it was left true, the first tick after a restart changes
    // nothing visible.
    Image1->setVisible(true);
    SpeedButton1->setEnabled(true);
}

void TForm1::closeInput()
{
    SpeedButton1->setEnabled(false);
    Edit2->setEnabled(false);
    ComboBox1->setEnabled(false);
}

// Unlike closeInput, leaves the number and the message open for editing.
void TForm1::closeSend()
{
    SpeedButton1->setEnabled(false);
}

// Calling this while the timer runs begins the current 500 ms interval afresh.
void TForm1::startWorkingSign()
{
    Timer1->start();
}

void TForm1::stopWorkingSign()
{
    Timer1->stop();
    Image1->setVisible(true);
}

void TForm1::setMailboxAvailable(portal::MailboxKind kind, bool available)
{
    (kind == portal::MailboxKind::Inbox ? Messagereceived1 : TrackurMessage1)
        ->setEnabled(available);
}

void TForm1::setStatus(const QString& status, const QString& instruction)
{
    m_statusPanel0->setText(status);
    m_statusPanel1->setText(instruction);
}

void TForm1::showMessage(const QString& text)
{
    platform::showMessage(text);
}

void TForm1::showIoError(const QString& text)
{
    platform::showErrorReport(text);
}

// Blocks until the dialog closes and returns nothing; the caller has to look at the stored
// credentials, as FormCreate does.
void TForm1::askForCredentials()
{
    TForm7 login(this);
    login.exec();
}

QString TForm1::number() const
{
    return Edit2->text();
}

QString TForm1::message() const
{
    return ComboBox1->currentText();
}

// Only makes room and shows the close button. The text is set separately by showMailboxText or
// showMailboxLines, and BitBtn1Click undoes the growth without clearing it.
void TForm1::openMailboxArea()
{
    setOuterHeight(198);
    BitBtn1->show();
}

// Replaces the earlier text. The replacement is made on a copy, since replace() changes the string
// it is called on.
void TForm1::showMailboxText(const QString& text)
{
    Memo1->setPlainText(QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
}

// Each entry becomes a paragraph of its own, which Memo1 may still wrap; an empty list clears the
// text.
void TForm1::showMailboxLines(const QStringList& lines)
{
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
}

// The scroll bar is subtracted because Memo1 shows it permanently, and the document margin counts
// on both sides. With a 1 pixel frame, a 17 pixel bar and a margin of 4, the width of 545 leaves
// 543 - 17 - 8 = 518.
int TForm1::memoWritingWidth() const
{
    const int margins = 2 * static_cast<int>(Memo1->document()->documentMargin());
    return Memo1->contentsRect().width() - Memo1->verticalScrollBar()->sizeHint().width() - margins;
}

// Uses Memo1's own font and width, so a change to either also changes where lines break here.
// Memo1's contents are not touched.
QStringList TForm1::mailboxDisplayLines(const QString& text) const
{
    return platform::textBoxLines(text, Memo1->font(), memoWritingWidth());
}

} // namespace app
