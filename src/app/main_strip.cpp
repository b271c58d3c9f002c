// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main_strip.h"

#include "app/after_first_paint.h"
#include "app/app_resources.h"
#include "app/artwork.h"
#include "app/conversations/conversations_window.h"
#include "app/desktop_notices.h"
#include "app/dialogs/about_box.h"
#include "app/dialogs/login_dialog.h"
#include "app/dialogs/send_later_dialog.h"
#include "app/dialogs/waiting_list.h"
#include "app/envelope_button.h"
#include "app/hand_over_report.h"
#include "app/help.h"
#include "app/link_fill_question.h"
#include "app/message_cost_label.h"
#include "app/number_hint.h"
#include "app/on_screen.h"
#include "app/outcome_notices.h"
#include "app/popup_menu.h"
#include "app/strip_accessibility.h"
#include "app/system_commands.h"
#include "app/template_list.h"
#include "app/tray_presence.h"
#include "app/window_commands.h"
#include "app/word_elision.h"
#include "core/inbox_watch.h"
#include "platform/charset.h"
#include "platform/settings.h"
#include "platform/ui/look.h"
#include "platform/ui/message_box.h"
#include "platform/ui/plain_text.h"
#include "platform/ui/text_box_lines.h"
#include "portal/browser.h"
#include "portal/contract_file.h"
#include "portal/credentials.h"
#include "portal/mailbox_cleaning.h"
#include "portal/message_cost.h"
#include "portal/number_format.h"
#include "portal/portal_origins.h"
#include "records/dialogs/contact_editor.h"
#include "records/dialogs/contact_picker.h"
#include "records/dialogs/history_viewer.h"
#include "records/io_error.h"
#include "records/template_text.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <chrono>

namespace app {
namespace {

using Origin = records::WaitingMessage::Origin;
using platform::named;
using platform::sansSerifFont;

const QColor kSkyBlue(144, 200, 255);
const QColor kPaleGreen(208, 255, 208);
const QColor kNavy(0, 0, 128);

constexpr int kClientWidth = 546;
// The strip's heights without its frame: compact, and with the mailbox text open (the
// designed 71 and 198 pixels, less the designed 27-pixel title bar and border).
constexpr int kCompactClientHeight = 44;
constexpr int kOpenClientHeight = 198 - 27;
constexpr int kStatusBarHeight = 18;
// The buttons' designed widths and right edges; a two-pixel frame each side of a caption.
constexpr int kSendButtonWidth = 48;
constexpr int kSendButtonRight = 481 + kSendButtonWidth;
constexpr int kCloseButtonWidth = 30;
constexpr int kCloseButtonRight = 494 + kCloseButtonWidth;
constexpr int kButtonFrames = 4;

QString placeholderText()
{
    return MainStrip::tr("Enter number here");
}

// As many "+-" of `separator` as `width` holds in `metrics`, at least one.
QString separatorFitting(const QFontMetrics& metrics, int width, const QString& separator)
{
    const QString unit = separator.left(2);
    QString fitted = unit;
    while (metrics.horizontalAdvance(fitted + unit) <= width)
        fitted += unit;
    return fitted;
}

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

MainStrip::MainStrip(core::Session& session, QWidget* parent)
    : MainStrip(session, std::nullopt, parent)
{
}

MainStrip::MainStrip(core::Session& session, const portal::Credentials& startWith, QWidget* parent)
    : MainStrip(session, std::optional<portal::Credentials>(startWith), parent)
{
}

MainStrip::MainStrip(core::Session& session, std::optional<portal::Credentials> startWith,
                     QWidget* parent)
    : QWidget(parent,
              windowFlagsForTray(Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                                     Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                     Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint,
                                 TrayPresence::query() != TrayKind::None)),
      m_session(session), m_browser(m_session.browser()), m_history(m_session.history()),
      m_contacts(m_session.contacts()), m_connection(m_session.connection())
{
    setObjectName(QStringLiteral("mainStrip"));
    setWindowTitle(tr("Quorvalis!"));
    setWindowIcon(programIcon());
    setFont(sansSerifFont(11));
    move(194, 155);
    setFixedSize(kClientWidth, kCompactClientHeight);
    // At a larger scale or on a small screen the designed place would put "Send !" out of
    // reach: the strip is moved in whenever it shows.
    new OnScreen(*this);

    createControls();
    createPopupMenu();
    describeStripControls(*this);
    // A click on the strip outside its controls (the status bar, the tool bar) puts the
    // focus on the strip itself, where any key opens the popup menu.
    setFocusPolicy(Qt::ClickFocus);
    for (QWidget* control : findChildren<QWidget*>()) {
        // The strip's own controls only (not the popup menu, a window of its own); the
        // three below are watched already.
        if (control->window() == this && control != m_numberEdit && control != m_sendButton &&
            control != m_envelope)
            control->installEventFilter(this);
    }

    // No task-bar button while a notification icon can bring the strip back; an ordinary
    // window, which a task bar lists, while there is none.
    m_trayPresence = named(new TrayPresence(this), "trayPresence");
    connect(m_trayPresence, &TrayPresence::changed, this,
            [this](bool available) { adaptWindowToTray(*this, available); });

    // The notification icon's balloon stands in for the desktop's service once the icon is
    // there (addTrayIcon()).
    m_desktopNotices = named(new DesktopNotices(this), "desktopNotices");
    m_desktopNotices->setEnabled(platform::notifyEnabled());
    connect(m_desktopNotices, &DesktopNotices::showRequested, this, &MainStrip::showWindow);
    connect(m_desktopNotices, &DesktopNotices::replyRequested, this, &MainStrip::replyTo);

    // The timer runs from creation: ticks during the login dialog already blink the envelope.
    m_blinkTimer->start();
    connect(m_blinkTimer, &QTimer::timeout, this, &MainStrip::blinkTick);
    // What the user types, as against what the program puts in the boxes.
    const auto edited = [this] { m_lastEdit.start(); };
    connect(m_numberEdit, &QLineEdit::textEdited, this, edited);
    connect(m_messageField->lineEdit(), &QLineEdit::textEdited, this, edited);
    connectToConnection();
    createInboxWatch();

    startUp(std::move(startWith));
}

void MainStrip::createControls()
{
    // Created in the order that leaves the later controls above the earlier ones.
    createMailboxArea();
    createToolBar();
    createInputControls();
    createMessageField();
    createStatusBar();
    createCloseMailboxButton();

    setTabOrder(m_envelope, m_numberEdit);
    setTabOrder(m_numberEdit, m_messageField);
    setTabOrder(m_messageField, m_mailboxText);
    setTabOrder(m_mailboxText, m_closeMailboxButton);

    m_blinkTimer = named(new QTimer(this), "blinkTimer");
    m_blinkTimer->setInterval(500);

    m_statusBar->setGeometry(0, height() - kStatusBarHeight, width(), kStatusBarHeight);
}

void MainStrip::createMailboxArea()
{
    QWidget* pageArea = named(new QWidget(this), "pageArea");
    pageArea->setGeometry(5, 168, 524, 150);
    pageArea->hide(); // the page itself is never shown: Browser does the work

    m_mailboxText = named(new QPlainTextEdit(this), "mailboxText");
    m_mailboxText->setGeometry(0, 28, 545, 128);
    m_mailboxText->setReadOnly(true);
    // Closed at start: below the strip's edge, out of the keyboard's way (openMailboxArea).
    m_mailboxText->setFocusPolicy(Qt::NoFocus);
    m_mailboxText->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_mailboxText->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_mailboxText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_mailboxText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_mailboxText->setFont(sansSerifFont(13));
    // Shown with the mailbox area only: hidden, it takes no focus and no keys meant for the
    // strip.
    m_mailboxText->hide();
    paint(m_mailboxText, QPalette::Base, kSkyBlue);
    paint(m_mailboxText, QPalette::Text, Qt::blue);
}

void MainStrip::createToolBar()
{
    m_toolBar = named(new QFrame(this), "toolBar");
    m_toolBar->setGeometry(0, 0, kClientWidth, 30);
    m_toolBar->setFrameShape(QFrame::StyledPanel);
    m_toolBar->setAutoFillBackground(true);
    paint(m_toolBar, QPalette::Window, kSkyBlue);

    m_inputPanel = named(new QFrame(m_toolBar), "inputPanel");
    m_inputPanel->setGeometry(9, 2, 529, 22);
    m_inputPanel->setAutoFillBackground(true);
    paint(m_inputPanel, QPalette::Window, kSkyBlue);
}

void MainStrip::createInputControls()
{
    m_sendButton = named(new QToolButton(m_inputPanel), "sendButton");
    m_sendButton->setText(tr("Send !"));
    m_sendButton->setAutoRaise(true);
    m_sendButton->setCursor(Qt::PointingHandCursor);
    m_sendButton->setFont(sansSerifFont(11));
    // A longer caption (a translation) widens the button to the left, into the message
    // field, which gives up as much; the right edge stays where it was drawn. The button's
    // context menu ("Send later…") puts a small arrow into its bottom-right corner: the
    // centred caption ends before it (its left edge lies the metric less 4 pixels in).
    const int arrow =
        m_sendButton->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, m_sendButton);
    const int sendWidth =
        platform::captionWidth(*m_sendButton, m_sendButton->text(), kSendButtonWidth,
                               std::max(kButtonFrames, 2 * (arrow - 4)));
    m_sendButton->setGeometry(kSendButtonRight - sendWidth, 0, sendWidth, 22);
    paintCaption(m_sendButton, kNavy);
    m_sendButton->setEnabled(false);
    connect(m_sendButton, &QToolButton::clicked, this, &MainStrip::send);
    // "Send later…" from the button's context menu (made with the popup menu).
    m_sendButton->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_sendButton->installEventFilter(this);

    auto* envelope = named(new EnvelopeButton(m_inputPanel), "envelope");
    // From the keyboard the menu opens as for a click in the envelope's middle.
    connect(envelope, &EnvelopeButton::pressed, this,
            [this] { openPopupFromEnvelope(m_envelope->rect().center()); });
    m_envelope = envelope;
    const QPixmap picture = envelopePicture();
    m_envelopePicture = picture;
    m_blankEnvelope = QPixmap(picture.size());
    m_blankEnvelope.fill(Qt::transparent);
    m_envelope->setPixmap(picture);
    m_envelope->setGeometry(2, 3, picture.width(), picture.height());
    m_envelope->setToolTip(tr("Click to get message!"));
    m_envelope->installEventFilter(this);

    m_numberEdit = named(new QLineEdit(m_inputPanel), "numberEdit");
    m_numberEdit->setGeometry(21, 1, 113, 21);
    paint(m_numberEdit, QPalette::Base, kPaleGreen);
    m_numberEdit->setMouseTracking(true);
    m_numberEdit->installEventFilter(this);
    connect(m_numberEdit, &QLineEdit::textEdited, this, &MainStrip::readyThePage);
    named(new NumberHint(*m_numberEdit, m_connection.contract(), placeholderText()), "numberHint");
}

void MainStrip::createMessageField()
{
    m_messageField = named(new QComboBox(this), "messageField");
    m_messageField->setGeometry(146, 2, 345 - (m_sendButton->width() - kSendButtonWidth), 21);
    m_messageField->setEditable(true);
    m_messageField->setInsertPolicy(QComboBox::NoInsert);
    m_messageField->lineEdit()->setCursor(Qt::IBeamCursor);
    connect(m_messageField->lineEdit(), &QLineEdit::textEdited, this, &MainStrip::readyThePage);
    paint(m_messageField, QPalette::Base, kPaleGreen);
    // The cost sits inside the field, so the row keeps its designed places.
    new MessageCostLabel(*m_messageField->lineEdit(), m_connection.contract());
}

void MainStrip::createStatusBar()
{
    m_statusBar = named(new QStatusBar(this), "statusBar");
    m_statusBar->setSizeGripEnabled(false);
    m_statusBar->setAutoFillBackground(true);
    paint(m_statusBar, QPalette::Window, kSkyBlue);
    // The portal's words and a link's number reach these panels.
    m_statusText = platform::plainLabel(named(new QLabel(m_statusBar), "statusText"));
    m_statusText->setFixedWidth(145);
    m_instructionText = platform::plainLabel(named(new QLabel(m_statusBar), "instructionText"));
    // Ignored widths: the panel's text never widens the panel, it is cut to it.
    m_instructionText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_instructionText->installEventFilter(this);
    m_statusBar->addWidget(m_statusText);
    m_statusBar->addWidget(m_instructionText, 1);
}

void MainStrip::createCloseMailboxButton()
{
    m_closeMailboxButton = named(new QPushButton(tr("&Close"), this), "closeMailboxButton");
    // The dialog font, as every other caption of the strip: the designed 8-pixel serif is
    // unreadable on today's screens.
    m_closeMailboxButton->setFont(sansSerifFont(11));
    // Widened to the left where its caption needs it.
    const int closeWidth = platform::captionWidth(
        *m_closeMailboxButton, m_closeMailboxButton->text(), kCloseButtonWidth, kButtonFrames);
    m_closeMailboxButton->setGeometry(kCloseButtonRight - closeWidth, 31, closeWidth, 16);
    paintCaption(m_closeMailboxButton, Qt::blue);
    m_closeMailboxButton->hide();
    connect(m_closeMailboxButton, &QPushButton::clicked, this, &MainStrip::closeMailboxArea);
}

void MainStrip::createPopupMenu()
{
    m_popupMenu = named(new DrawnPopupMenu(this), "popupMenu");
    const auto item = [this](const char* name, const QString& caption, bool enabled,
                             void (MainStrip::*command)()) {
        QAction* action = named(m_popupMenu->addAction(caption), name);
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, command);
        return action;
    };
    item("showWindowAction", tr("Show the Window"), true, &MainStrip::showWindow);
    item("connectAction", tr("Connect"), true, &MainStrip::connectAgain);
    item("configAction", tr("Config"), true, &MainStrip::editContacts);
    item("selectContactAction", tr("Select Contact"), true, &MainStrip::pickContact);
    m_inboxAction = item("inboxAction", tr("Message received"), false, &MainStrip::openInbox);
    item("historyAction", tr("Message have sent"), true, &MainStrip::openHistory);
    m_sentFolderAction =
        item("outboxAction", tr("Track ur Messages"), false, &MainStrip::openSentFolder);
    QAction* sendLaterAction =
        item("sendLaterAction", tr("Send later\u2026"), true, &MainStrip::sendLater);
    item("waitingListAction", tr("Waiting messages"), true, &MainStrip::openWaitingList);
    item("conversationsAction", tr("Conversations"), true, &MainStrip::openConversations);
    m_watchInboxAction = named(m_popupMenu->addAction(tr("Watch the inbox")), "watchInboxAction");
    m_watchInboxAction->setCheckable(true);
    connect(m_watchInboxAction, &QAction::triggered, this, &MainStrip::watchInbox);
    item("helpAction", tr("Help"), true, &MainStrip::showHelp);
    item("aboutAction", tr("About Quorvalis!"), true, &MainStrip::showAbout);
    item("exitAction", tr("Exit"), true, &MainStrip::exitProgram);
    attachItemBitmaps(*m_popupMenu);
    m_sendButton->addAction(sendLaterAction);
}

void MainStrip::startUp(std::optional<portal::Credentials> startWith)
{
    portal::Credentials credentials;
    if (startWith) {
        credentials = *startWith;
        m_browser.prepare();
    } else {
        LoginDialog login(this);
        // The browser gets ready while the dialog waits for the user, never before the
        // dialog is on screen: nobody waits for Chromium to start.
        afterFirstPaint(login, this, [this] { m_browser.prepare(); });
        login.exec();
        credentials = login.credentials();
    }

    if (!credentials.complete()) {
        platform::showMessage(tr("\"Quorvalis!\" will minimize!"));
        m_startupHide = StartupHide::Pending;
    }

    m_popupMenu->setBannerPicture(loadBannerPicture());

    // Move, Minimize, Close and a copy of every popup item but the first.
    named(new SystemCommands(*this, *m_popupMenu, [this] { return m_trayPresence->available(); }),
          "systemCommands");

    named(new TemplateList(*m_messageField, {tr("How are you doing?"), tr("Are you at home?")}),
          "templateList");

    m_connection.start(credentials);
    if (!credentials.complete())
        setStatus(ConnectionTexts::disconnected());
    m_numberEdit->setText(placeholderText());
    followWaitingList();
}

// The waiting list goes on from the start: its failed writes in an error box, a message it
// holds back in a notice while the strip is hidden.
void MainStrip::followWaitingList()
{
    core::WaitingSender& waiting = m_session.waitingList();
    connect(&waiting, &core::WaitingSender::writeFailed, this, [this](const QString& text) {
        QTimer::singleShot(0, this, [text] { platform::showErrorReport(text); });
    });
    connect(&waiting, &core::WaitingSender::noticed, this,
            [this](const core::WaitingNotice& notice) {
                // Outcomes of sends are told as sends end; a held message has no send.
                if (notice.kind == core::WaitingNotice::Kind::Held && !isVisible()) {
                    const NoticeText text = heldNotice(notice.number);
                    m_desktopNotices->notify(text.title, text.body);
                }
            });
    waiting.start();
}

void MainStrip::fillInPickedNumber()
{
    // A choice goes in once; a number typed after it is never replaced by that older choice.
    if (const auto picked = m_chosenNumber.take())
        m_numberEdit->setText(*picked);
}

void MainStrip::useChosenNumber(const QString& phone)
{
    m_chosenNumber.choose(phone);
}

void MainStrip::blinkTick()
{
    if (m_startupHide == StartupHide::Pending) {
        // Hidden only where the notification icon can bring it back; otherwise it stays.
        if (m_trayPresence->available())
            hide();
        m_blinkTimer->stop();
        m_startupHide = StartupHide::Done;
        return;
    }
    setEnvelopeShown(m_envelopeShowsNext);
    m_envelopeShowsNext = !m_envelopeShowsNext;
}

void MainStrip::clearPlaceholder()
{
    if (m_numberEdit->text() == placeholderText())
        m_numberEdit->clear();
}

// The page may have been released while nobody used the strip; it comes back as soon as the
// user types a number or a message, or goes to the Send button (the pointer over it, or the
// focus on it), so the Send that follows does not wait for it. (Not at the mere activation
// of the strip: a Send clicked at once would wait for the page's warm-up instead of going
// out with a page made for it.)
void MainStrip::readyThePage()
{
    m_browser.prepare();
}

void MainStrip::send()
{
    // Send is pressable only while a send form is up, or while the dispatcher has the
    // connection for another message or a look at the inbox, which end soon; should a press
    // come at any other moment (a log-in under way, the portal unreachable), nothing is
    // taken and nothing changes.
    const core::Dispatcher& dispatcher = m_session.dispatcher();
    const bool othersUnderWay =
        m_connection.busy() && (dispatcher.current() || dispatcher.looking());
    if (!m_ownMessage.isEmpty() || (!m_connection.readyForSend() && !othersUnderWay))
        return;
    const QString number = m_numberEdit->text();
    const QString message = m_messageField->currentText();
    core::WaitingSender& waiting = m_session.waitingList();
    // Checked, then on disk, then posted: a message handed over is never lost.
    if (!waiting.sends()) {
        if (reportHandOver(waiting.handOver(number, message, {}, Origin::Strip)))
            m_instructionText->setText(tr("Instruction: In the waiting list; the copy of "
                                          "Quorvalis that sends it runs on another display."));
        return;
    }
    const core::HandedOver handed = waiting.handOver(
        number, message, {}, Origin::Strip, [this](const QString& id) { m_ownMessage = id; });
    if (!reportHandOver(handed))
        return;
    if (m_ownMessage == handed.id && !m_session.dispatcher().current())
        closeInput(); // it waits for its turn behind a message or a look under way
}

void MainStrip::closeMailboxArea()
{
    // The memo stays below the strip's edge when closed: nothing there may take the focus.
    if (m_mailboxText->hasFocus() || m_closeMailboxButton->hasFocus())
        m_numberEdit->setFocus(Qt::TabFocusReason);
    m_mailboxText->setFocusPolicy(Qt::NoFocus);
    setStripHeight(kCompactClientHeight);
    m_closeMailboxButton->hide();
    // Nothing of the text (its scroll bar, the focus) stays behind in the compact strip.
    m_mailboxText->hide();
}

void MainStrip::showWindow()
{
    showTheWindow(*this);
}

void MainStrip::connectAgain()
{
    m_connection.logIn();
}

void MainStrip::editContacts()
{
    records::ContactEditor editor(m_contacts, this);
    editor.exec();
}

void MainStrip::pickContact()
{
    // Modeless and made anew each time; the window keeps every picker until it goes.
    auto* picker = new records::ContactPicker(m_contacts, this);
    connect(picker, &records::ContactPicker::numberChosen, this, &MainStrip::useChosenNumber);
    picker->show();
}

void MainStrip::openInbox()
{
    openMailbox(portal::MailboxKind::Inbox);
}

void MainStrip::openHistory()
{
    records::HistoryViewer viewer(m_history, this);
    viewer.exec();
}

void MainStrip::openSentFolder()
{
    openMailbox(portal::MailboxKind::SentFolder);
}

void MainStrip::createInboxWatch()
{
    m_inboxWatch = named(new core::InboxWatch(m_session.dispatcher(), this), "inboxWatch");
    // The user's own view is never replaced by a look nobody asked for.
    m_inboxWatch->setUserViewing([this] { return !m_closeMailboxButton->isHidden(); });
    const int minutes = platform::inboxWatchMinutes();
    m_inboxWatch->setPace(platform::inboxWatchPace(minutes));
    m_watchInboxAction->setChecked(minutes > 0);
    connect(m_inboxWatch, &core::InboxWatch::messagesArrived, this, &MainStrip::announceMessages);
    // Out of the look's own handling: the box waits for the user.
    connect(m_inboxWatch, &core::InboxWatch::keepingFailed, this, [this](const QString& problem) {
        QTimer::singleShot(0, this, [problem] { platform::showErrorReport(problem); });
    });
    connect(m_inboxWatch, &core::InboxWatch::inboxViewed, this,
            [this] { emit messageMarkChanged(false); });
}

void MainStrip::watchInbox(bool on)
{
    // The menu watches at its own pace; a pace set in the settings is kept when it is on.
    int minutes = on ? platform::inboxWatchMinutes() : 0;
    if (on && minutes == 0)
        minutes = platform::kInboxWatchMenuMinutes;
    if (!platform::storeInboxWatchMinutes(minutes))
        platform::showErrorReport(records::ioErrorText(records::kIoErrorAccessDenied));
    m_inboxWatch->setPace(platform::inboxWatchPace(minutes));
}

void MainStrip::announceMessages(const QList<portal::InboxMessage>& messages)
{
    emit messageMarkChanged(true);
    // Many at once make one notice, not a column of them.
    constexpr int kMostNotices = 3;
    if (messages.size() > kMostNotices) {
        QStringList senders;
        for (const portal::InboxMessage& message : messages) {
            if (!senders.contains(message.sender))
                senders << message.sender;
        }
        m_desktopNotices->notify(tr("%n new messages", nullptr, int(messages.size())),
                                 senders.join(QStringLiteral(", ")));
        return;
    }
    constexpr int kStartOfText = 80;
    for (const portal::InboxMessage& message : messages) {
        QString text = message.text;
        if (text.size() > kStartOfText)
            text = text.left(kStartOfText - 1) + QChar(0x2026);
        m_desktopNotices->notify(message.sender, text, message.sender);
    }
}

void MainStrip::openMailbox(portal::MailboxKind kind)
{
    if (!m_connection.openMailbox(kind))
        return;
    m_sendButton->setEnabled(false);
    const bool inbox = kind == portal::MailboxKind::Inbox;
    setMailboxAvailable(inbox ? portal::MailboxKind::SentFolder : portal::MailboxKind::Inbox,
                        false);
    setStatus(ConnectionTexts::mailboxAsked(kind));
    showMailboxText(ConnectionTexts::mailboxWaitText());
    openMailboxArea();
}

void MainStrip::sendLater()
{
    const QString number =
        m_numberEdit->text() == placeholderText() ? QString() : m_numberEdit->text();
    SendLaterDialog dialog(number, m_messageField->currentText(),
                           m_session.clock().now().addSecs(3600), m_session.clock(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The same check as Send, and the message leaves the strip only once the list holds it
    // on disk.
    if (!reportHandOver(m_session.waitingList().handOver(dialog.number(), dialog.message(),
                                                         dialog.when(), Origin::Later)))
        return;
    m_messageField->setEditText(QString());
    m_instructionText->setText(
        tr("Will go at %1")
            .arg(QLocale().toString(dialog.when().toLocalTime(), QLocale::ShortFormat)));
}

void MainStrip::openWaitingList()
{
    if (m_waitingList == nullptr)
        m_waitingList = new WaitingList(m_session.waitingList(), m_session.clock(), this);
    m_waitingList->show();
    m_waitingList->raise();
    m_waitingList->activateWindow();
}

void MainStrip::openConversations()
{
    if (m_conversations == nullptr) {
        m_conversations =
            new ConversationsWindow(m_session.waitingList(), m_connection.contract(), this);
    } else {
        m_conversations->reload();
    }
    m_conversations->show();
    m_conversations->raise();
    m_conversations->activateWindow();
}

void MainStrip::replyTo(const QString& number)
{
    openConversations();
    m_conversations->replyTo(number);
}

void MainStrip::showHelp()
{
    app::showHelp();
}

void MainStrip::showAbout()
{
    showAboutBox(this);
}

void MainStrip::exitProgram()
{
    close();
}

bool MainStrip::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        fillInPickedNumber();
    return QWidget::event(event);
}

bool MainStrip::eventFilter(QObject* watched, QEvent* event)
{
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::ContextMenu) &&
        keyAsksForPopup(event))
        return true;
    if (watched == m_numberEdit && event->type() == QEvent::MouseMove)
        clearPlaceholder();
    else if (watched == m_envelope && event->type() == QEvent::MouseButtonPress)
        openPopupFromEnvelope(static_cast<QMouseEvent*>(event)->position().toPoint());
    else if (watched == m_sendButton &&
             (event->type() == QEvent::Enter || event->type() == QEvent::FocusIn))
        readyThePage();
    else if (watched == m_instructionText &&
             (event->type() == QEvent::Resize || event->type() == QEvent::Show ||
              event->type() == QEvent::FontChange))
        fitInstruction();
    return QWidget::eventFilter(watched, event);
}

void MainStrip::closeEvent(QCloseEvent* event)
{
    // The notification icon has already gone: it watches the window's close itself.
    event->accept();
    emit closed();
}

void MainStrip::keyPressEvent(QKeyEvent* event)
{
    QWidget::keyPressEvent(event);
    keyPressedOnWindow(*this, *m_popupMenu, *event,
                       [this](const QWidget* focus) { return typesKeys(focus); });
}

// The number box and the message field take typed keys for themselves.
bool MainStrip::typesKeys(const QWidget* control) const
{
    return control == m_numberEdit || control == m_messageField ||
           control == m_messageField->lineEdit();
}

// The Menu key and Shift+F10 anywhere in the strip open its popup menu, never a text box's
// own edit menu (that one stays on the right mouse button).
bool MainStrip::keyAsksForPopup(QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        if (!isContextMenuKey(*static_cast<QKeyEvent*>(event)))
            return false;
    } else if (event->type() != QEvent::ContextMenu ||
               static_cast<QContextMenuEvent*>(event)->reason() != QContextMenuEvent::Keyboard) {
        return false;
    }
    popupForKey(*this, *m_popupMenu);
    return true;
}

void MainStrip::openPopupFromEnvelope(const QPoint& pressInEnvelope)
{
    envelopePressed(*m_popupMenu, *this, pressInEnvelope);
}

void MainStrip::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The tool bar keeps to the top edge, the status bar to the bottom one.
    m_toolBar->setGeometry(0, 0, width(), m_toolBar->height());
    m_statusBar->setGeometry(0, height() - kStatusBarHeight, width(), kStatusBarHeight);
}

// The strip's own height, whatever frame the window manager draws around it: the compact
// strip is always as high as at its start, however thick the title bar.
void MainStrip::setStripHeight(int clientHeight)
{
    setFixedSize(kClientWidth, clientHeight);
}

void MainStrip::connectToConnection()
{
    using portal::Connection;
    // The texts first: what the strip does next (a box, say) finds them in place.
    auto* texts = new StatusFollower(m_connection, this);
    texts->followDispatcher(
        m_session.dispatcher(),
        [this](const core::Departure& departure) { return departure.itemId == m_ownMessage; },
        [this] { return userIsTyping(); });
    connect(texts, &StatusFollower::changed, this, &MainStrip::setStatus);
    connect(&m_connection, &Connection::loginStarted, this, &MainStrip::onLoginStarted);
    connect(&m_connection, &Connection::loginEnded, this, &MainStrip::onLoginEnded);
    connect(&m_connection, &Connection::credentialsWanted, this, &MainStrip::onCredentialsWanted);
    const core::Dispatcher& dispatcher = m_session.dispatcher();
    connect(&dispatcher, &core::Dispatcher::departed, this, &MainStrip::onDeparted);
    connect(&dispatcher, &core::Dispatcher::arrived, this, &MainStrip::onArrived);
    connect(&m_connection, &Connection::mailboxArrived, this,
            [this](portal::MailboxKind, const QString& text) { onMailboxArrived(text); });
    connect(&m_connection, &Connection::ready, this, &MainStrip::onReady);
}

void MainStrip::onLoginStarted(portal::LoginStart how)
{
    // No send form until this log-in brings one: Send and the mailbox items wait for it
    // (the number and the message stay open for typing).
    m_sendButton->setEnabled(false);
    setMailboxAvailable(portal::MailboxKind::Inbox, false);
    setMailboxAvailable(portal::MailboxKind::SentFolder, false);
    if (how == portal::LoginStart::Connect)
        startWorkingSign();
}

void MainStrip::onLoginEnded(const portal::LoginOutcome& outcome)
{
    using At = portal::LoginOutcome::At;
    if (ConnectionTexts::loginEnded(outcome)) {
        stopWorkingSign();
    } else if (outcome.at == At::MissingCredentials) {
        showMessageLater(ConnectionTexts::missingCredentialsMessage());
    } else if (outcome.at == At::SendForm) {
        showMessageLater(ConnectionTexts::sendFormMissingMessage());
    }
    followStep();
}

// Without a session (a log-in that could not go on, a record that could not be written)
// nothing can be sent or asked of the portal until Connect: Send and the mailbox items wait
// for the next send form, the number and the message stay open, nothing blinks.
void MainStrip::followStep()
{
    using portal::Step;
    const Step step = m_connection.step();
    if (step == Step::Ready || step == Step::Waiting)
        return;
    m_sendButton->setEnabled(false);
    m_numberEdit->setEnabled(true);
    m_messageField->setEnabled(true);
    setMailboxAvailable(portal::MailboxKind::Inbox, false);
    setMailboxAvailable(portal::MailboxKind::SentFolder, false);
    stopWorkingSign();
}

// The login dialog runs from the event loop, never inside the step that asked for it; a
// message box that step asked for first is shown first.
void MainStrip::onCredentialsWanted(const portal::Credentials& current)
{
    QTimer::singleShot(0, this, [this, current] {
        LoginDialog login(this, current);
        std::optional<portal::Credentials> confirmed;
        if (login.exec() == QDialog::Accepted)
            confirmed = login.credentials();
        m_connection.provideCredentials(confirmed);
    });
}

void MainStrip::showMessageLater(const QString& text)
{
    QTimer::singleShot(0, this, [text] { platform::showMessage(text); });
}

void MainStrip::onDeparted(const core::Departure& departure)
{
    setMailboxAvailable(portal::MailboxKind::SentFolder, false);
    setMailboxAvailable(portal::MailboxKind::Inbox, false);
    if (departure.itemId == m_ownMessage) {
        closeInput();
        startWorkingSign();
        return;
    }
    // Nobody pressed Send for it: a hidden strip's desktop says who asked.
    if (departure.origin == Origin::Relayed && !isVisible()) {
        const StatusTexts texts = ConnectionTexts::relayedSending(departure.number);
        m_desktopNotices->notify(texts.status, texts.instruction);
    }
}

void MainStrip::onArrived(const core::Departure& departure, const portal::SendReport& report)
{
    if (departure.itemId == m_ownMessage)
        m_ownMessage.clear();
    if (report.record == portal::SendReport::Record::Failed) {
        // The connection stops with the error; Connect goes on.
        QTimer::singleShot(0, this,
                           [text = report.recordError] { platform::showErrorReport(text); });
    }
    followStep();
    // Nobody looks at a hidden strip: the desktop tells the outcome instead.
    if (!isVisible()) {
        const NoticeText notice = sendNotice(report);
        m_desktopNotices->notify(notice.title, notice.body);
    }
}

void MainStrip::onReady(portal::Readiness why)
{
    if (why == portal::Readiness::MailboxTimedOut)
        showMailboxText(ConnectionTexts::mailboxTimedOutText());
    // The user's own message waits for its turn: the boxes stay as it left them.
    if (m_ownMessage.isEmpty())
        openInput();
    setMailboxAvailable(portal::MailboxKind::Inbox, true);
    setMailboxAvailable(portal::MailboxKind::SentFolder, true);
}

// The user is at the boxes, and typed there a moment ago: nothing from another road is said
// over what they type.
bool MainStrip::userIsTyping() const
{
    constexpr qint64 kMomentMs = 10000;
    const QWidget* focus = QApplication::focusWidget();
    return isActiveWindow() && focus != nullptr && typesKeys(focus) && m_lastEdit.isValid() &&
           m_lastEdit.elapsed() < kMomentMs;
}

void MainStrip::onMailboxArrived(const QString& pageText)
{
    const portal::PortalContract& contract = m_connection.contract();
    QStringList lines = portal::cleanMailboxLines(mailboxDisplayLines(pageText),
                                                  contract.headerLines, contract.footerLines);
    // The separator is as wide as the view, never wrapped onto a second line.
    const QString separator = portal::mailboxSeparator();
    const QString fitted =
        separatorFitting(QFontMetrics(m_mailboxText->font()), mailboxWritingWidth(), separator);
    for (QString& line : lines) {
        if (line == separator)
            line = fitted;
    }
    m_mailboxText->setPlainText(lines.join(QLatin1Char('\n')));
}

void MainStrip::openInput()
{
    m_numberEdit->setEnabled(true);
    m_messageField->setEnabled(true);
    m_blinkTimer->stop();
    setEnvelopeShown(true);
    m_sendButton->setEnabled(true);
}

void MainStrip::closeInput()
{
    m_sendButton->setEnabled(false);
    m_numberEdit->setEnabled(false);
    m_messageField->setEnabled(false);
}

void MainStrip::startWorkingSign()
{
    m_blinkTimer->start();
}

void MainStrip::stopWorkingSign()
{
    m_blinkTimer->stop();
    setEnvelopeShown(true);
}

void MainStrip::setEnvelopeShown(bool shown)
{
    // The picture blinks, not the label: a hidden label would let a click fall through to
    // the panel behind it every other half second.
    m_envelope->setPixmap(shown ? m_envelopePicture : m_blankEnvelope);
    // Where the tray is a panel's item the strip is mostly hidden: the icon blinks too.
    emit envelopeBlinked(shown);
}

void MainStrip::setMailboxAvailable(portal::MailboxKind kind, bool available)
{
    (kind == portal::MailboxKind::Inbox ? m_inboxAction : m_sentFolderAction)
        ->setEnabled(available);
}

void MainStrip::setStatus(const StatusTexts& texts)
{
    m_statusText->setText(texts.status);
    // A portal's reason may be longer than the panel: the panel ends it on a word, the
    // whole of it on hovering (as plain text: the portal's words are anyone's).
    m_instruction = texts.instruction;
    m_instructionText->setToolTip(platform::plainToolTip(texts.instruction));
    // A screen reader reads it whole, as before it was cut to the panel.
    m_instructionText->setAccessibleName(texts.instruction);
    fitInstruction();
}

void MainStrip::fitInstruction()
{
    // Not on screen, the panel has no width to fit to yet: it is fitted when it is shown.
    if (!m_instructionText->isVisible()) {
        m_instructionText->setText(m_instruction);
        return;
    }
    m_instructionText->setText(elideAtWord(m_instruction, m_instructionText->fontMetrics(),
                                           m_instructionText->contentsRect().width()));
}

void MainStrip::fillFromLink(const QString& number, const QString& message)
{
    // A link asks for the strip: a start-up hide still pending would take it away again.
    if (m_startupHide == StartupHide::Pending) {
        m_startupHide = StartupHide::Done;
        m_blinkTimer->stop();
        setEnvelopeShown(true);
    }
    showTheWindow(*this);
    const QString typedNumber =
        m_numberEdit->text() == placeholderText() ? QString() : m_numberEdit->text();
    const QString typedMessage = m_messageField->currentText();
    if (m_linkQuestion == nullptr) {
        m_linkQuestion = named(new LinkFillQuestion(*this), "linkFillQuestion");
        connect(m_linkQuestion, &LinkFillQuestion::linkChosen, this, &MainStrip::putLinkIn);
    }
    const bool typed = !m_linkQuestion->putByLink(typedNumber, typedMessage) &&
                       ((!typedNumber.isEmpty() && typedNumber != number) ||
                        (!typedMessage.isEmpty() && typedMessage != message));
    if (!typed) {
        putLinkIn(number, message);
        return;
    }
    // A page the user visits may offer a link at any moment: it never overwrites a message
    // being written without a word.
    m_linkQuestion->ask(number, message);
}

void MainStrip::putLinkIn(const QString& number, const QString& message)
{
    m_numberEdit->setText(number);
    m_messageField->setCurrentIndex(-1);
    m_messageField->setEditText(message);
    m_linkQuestion->notePut(m_numberEdit->text(), m_messageField->currentText());
}

void MainStrip::openMailboxArea()
{
    m_mailboxText->setFocusPolicy(Qt::StrongFocus);
    setStripHeight(kOpenClientHeight);
    m_mailboxText->show();
    m_closeMailboxButton->show();
}

void MainStrip::showMailboxText(const QString& text)
{
    m_mailboxText->setPlainText(QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
}

int MainStrip::mailboxWritingWidth() const
{
    const int margins = 2 * static_cast<int>(m_mailboxText->document()->documentMargin());
    return m_mailboxText->contentsRect().width() -
           m_mailboxText->verticalScrollBar()->sizeHint().width() - margins;
}

QStringList MainStrip::mailboxDisplayLines(const QString& text) const
{
    return platform::textBoxLines(text, m_mailboxText->font(), mailboxWritingWidth());
}

} // namespace app
