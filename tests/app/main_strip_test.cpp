// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell_support.h"
#include "strip_controls.h"

#include "app/dialogs/login_dialog.h"
#include "app/dialogs/send_later_dialog.h"
#include "app/dialogs/waiting_list.h"
#include "app/main_strip.h"
#include "app/popup_menu.h"
#include "app/system_commands.h"
#include "app/tray_icon.h"
#include "app/tray_presence.h"
#include "core/inbox_watch.h"
#include "platform/key_dir_fixture.h"
#include "platform/settings.h"
#include "platform/system_menu.h"
#include "platform/ui/look.h"
#include "records/dialogs/contact_picker.h"
#include "records/waiting_list_file.h"
#include "support/full_disk.h"
#include "support/test_clock.h"

#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

using app::LoginDialog;
using app::MainStrip;

namespace {

const QString kPlaceholder = QStringLiteral("Enter number here");

// Whether the label shows a picture at this moment: any pixel of it not transparent.
bool showsPicture(const QLabel& label)
{
    const QImage image = label.pixmap().toImage();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y).alpha() > 0)
                return true;
        }
    }
    return false;
}

QString portalHost(const char* suffix)
{
    return QStringLiteral("https://www") + QLatin1String(suffix) + QLatin1Char('.') +
           platform::portalDomain();
}

} // namespace

class MainStripTest : public PrivateHomeTest {
protected:
    void SetUp() override
    {
        PrivateHomeTest::SetUp();
        // The offscreen platform has no notification area; the tests say when there is one.
        app::TrayPresence::setProbe([this] { return trayAvailable; });
    }

    void TearDown() override
    {
        app::TrayPresence::setProbe({});
        PrivateHomeTest::TearDown();
    }

    bool trayAvailable = true;

    // Starts the window the way the program does; the login dialog that start-up shows is
    // answered with the given credentials (OK) or with "Cancle" when there are none.
    std::unique_ptr<TestStrip> start(const QString& email = {}, const QString& password = {})
    {
        whenModalOpens<LoginDialog>([email, password](LoginDialog& login) {
            if (email.isEmpty() && password.isEmpty()) {
                QTest::mouseClick(login.cancelButton(), Qt::LeftButton);
                return;
            }
            login.emailEdit()->setText(email);
            login.passwordEdit()->setText(password);
            QTest::mouseClick(login.okButton(), Qt::LeftButton);
        });
        return std::make_unique<TestStrip>(browser);
    }

    Recorder recorder;
    RecordingBrowser browser;
};

TEST_F(MainStripTest, StartUpWithBothCredentialsPostsTheLogInAndStaysVisible)
{
    auto window = start(QStringLiteral("ann@example.net"), QStringLiteral("p&w d"));

    ASSERT_EQ(browser.requests.size(), 1);
    EXPECT_TRUE(browser.requests[0].post);
    EXPECT_EQ(browser.requests[0].url, portalHost("") + QStringLiteral("/session.asp"));
    EXPECT_EQ(browser.requests[0].body,
              QByteArray("username=ann%40example.net&password=p%26w%20d"));
    EXPECT_EQ(control<QLabel>(*window, "statusText")->text(),
              QStringLiteral("Status: Connecting......"));
    EXPECT_EQ(
        control<QLabel>(*window, "instructionText")->text(),
        QStringLiteral("Instruction: Enter the number and content and wait until connected!"));
    EXPECT_EQ(control<QLineEdit>(*window, "numberEdit")->text(), kPlaceholder);
    EXPECT_TRUE(recorder.messages.isEmpty()); // no start-up hide: it stays (below)
    EXPECT_EQ(window->session.connection().step(), portal::Step::Waiting);
    ASSERT_TRUE(window->session.connection().inFlight());
    EXPECT_TRUE(
        std::holds_alternative<portal::request::LogIn>(*window->session.connection().inFlight()));

    window->show();
    QTest::qWait(1200);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(control<QTimer>(*window, "blinkTimer")->isActive());
}

TEST_F(MainStripTest, TheBrowserGetsReadyWhileTheLoginDialogIsOnScreenBeforeTheLogIn)
{
    // The dialog comes first; the browser is prepared from the dialog's own loop once the
    // dialog has been painted, so the page is ready by the time the user presses OK.
    bool dialogOnScreen = false;
    qsizetype requestsBefore = -1;
    browser.onPrepare = [&] {
        auto* login = qobject_cast<LoginDialog*>(QApplication::activeModalWidget());
        dialogOnScreen = login && login->isVisible();
        requestsBefore = browser.requests.size();
    };
    whenModalOpens<LoginDialog>([this](LoginDialog& login) {
        QDeadlineTimer deadline(10000);
        while (browser.prepared == 0 && !deadline.hasExpired())
            QTest::qWait(10);
        login.emailEdit()->setText(QStringLiteral("ann@example.net"));
        login.passwordEdit()->setText(QStringLiteral("pw"));
        QTest::mouseClick(login.okButton(), Qt::LeftButton);
    });
    auto window = std::make_unique<TestStrip>(browser);

    EXPECT_EQ(browser.prepared, 1);
    EXPECT_TRUE(dialogOnScreen);
    EXPECT_EQ(requestsBefore, 0);
    ASSERT_EQ(browser.requests.size(), 1);
    EXPECT_EQ(browser.requests[0].url, portalHost("") + QStringLiteral("/session.asp"));
}

TEST_F(MainStripTest, StartUpWithoutCredentialsAnnouncesAndHidesAtTheFirstTick)
{
    auto window = start();

    EXPECT_EQ(recorder.messages,
              (QStringList{QStringLiteral("You must input the username and password!"),
                           QStringLiteral("\"Quorvalis!\" will minimize!")}));
    EXPECT_TRUE(browser.requests.isEmpty());
    EXPECT_EQ(control<QLabel>(*window, "statusText")->text(),
              QStringLiteral("Status: Disconnected"));
    EXPECT_EQ(control<QLabel>(*window, "instructionText")->text(),
              QStringLiteral("Instruction: Enter the email and password and connect!"));
    EXPECT_EQ(control<QLineEdit>(*window, "numberEdit")->text(), kPlaceholder);
    // The hide waits for the timer's next tick, which ends it for the rest of the run.
    QTimer* blinkTimer = control<QTimer>(*window, "blinkTimer");
    EXPECT_TRUE(blinkTimer->isActive());

    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QTRY_VERIFY_WITH_TIMEOUT(window->isHidden(), 1000);
    EXPECT_FALSE(blinkTimer->isActive());
}

TEST_F(MainStripTest, TheStripHasItsControlsAndMenuAsDesigned)
{
    auto window = start(QStringLiteral("a@b"), QStringLiteral("pw"));
    QToolButton* sendButton = control<QToolButton>(*window, "sendButton");
    QComboBox* messageField = control<QComboBox>(*window, "messageField");

    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quorvalis!"));
    EXPECT_EQ(window->size(), QSize(546, 44));
    EXPECT_EQ(window->minimumSize(), window->maximumSize()); // not resizable
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool); // no task-bar button
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));

    for (const char* name :
         {"pageArea", "mailboxText", "toolBar", "inputPanel", "sendButton", "envelope",
          "numberEdit", "messageField", "statusBar", "closeMailboxButton"})
        EXPECT_NE(window->findChild<QWidget*>(QLatin1String(name)), nullptr) << name;

    EXPECT_EQ(sendButton->text(), QStringLiteral("Send !"));
    EXPECT_FALSE(sendButton->isEnabled());
    EXPECT_TRUE(messageField->isEditable());
    EXPECT_EQ(messageField->count(), 2);
    EXPECT_EQ(messageField->itemText(0), QStringLiteral("How are you doing?"));
    EXPECT_EQ(messageField->itemText(1), QStringLiteral("Are you at home?"));
    EXPECT_TRUE(messageField->currentText().isEmpty());
    EXPECT_EQ(control<QLabel>(*window, "envelope")->pixmap().size(), QSize(16, 16));
    EXPECT_EQ(control<QLabel>(*window, "envelope")->toolTip(),
              QStringLiteral("Click to get message!"));
    EXPECT_TRUE(control<QPlainTextEdit>(*window, "mailboxText")->isReadOnly());
    EXPECT_TRUE(control<QPushButton>(*window, "closeMailboxButton")->isHidden());
    // The mailbox's Close button is captioned in the dialog font, as Send (once in a tiny
    // serif).
    EXPECT_EQ(control<QPushButton>(*window, "closeMailboxButton")->font(), sendButton->font());
    EXPECT_TRUE(control<QPlainTextEdit>(*window, "mailboxText")->isHidden());
    EXPECT_TRUE(control<QWidget>(*window, "pageArea")->isHidden());
    EXPECT_EQ(control<QTimer>(*window, "blinkTimer")->interval(), 500);
    EXPECT_EQ(control<app::TrayIcon>(*window, "trayIcon")->toolTip(), QStringLiteral("Quorvalis!"));
    EXPECT_TRUE(control<app::TrayIcon>(*window, "trayIcon")->isVisible());
    EXPECT_FALSE(window->popupMenu()->bannerPicture().isNull());

    struct Item {
        QAction* action;
        const char* caption;
        bool enabled;
    };
    const Item items[] = {
        {control<QAction>(*window, "showWindowAction"), "Show the Window", true},
        {control<QAction>(*window, "connectAction"), "Connect", true},
        {control<QAction>(*window, "configAction"), "Config", true},
        {control<QAction>(*window, "selectContactAction"), "Select Contact", true},
        {control<QAction>(*window, "inboxAction"), "Message received", false},
        {control<QAction>(*window, "historyAction"), "Message have sent", true},
        {control<QAction>(*window, "outboxAction"), "Track ur Messages", false},
        {control<QAction>(*window, "sendLaterAction"), "Send later\u2026", true},
        {control<QAction>(*window, "waitingListAction"), "Waiting messages", true},
        {control<QAction>(*window, "conversationsAction"), "Conversations", true},
        {control<QAction>(*window, "watchInboxAction"), "Watch the inbox", true},
        {control<QAction>(*window, "helpAction"), "Help", true},
        {control<QAction>(*window, "aboutAction"), "About Quorvalis!", true},
        {control<QAction>(*window, "exitAction"), "Exit", true},
    };
    const QList<QAction*> actions = window->popupMenu()->actions();
    ASSERT_EQ(actions.size(), std::ssize(items));
    for (int i = 0; i < std::ssize(items); ++i) {
        EXPECT_EQ(actions[i], items[i].action) << i;
        EXPECT_EQ(actions[i]->text(), QString::fromUtf8(items[i].caption)) << i;
        EXPECT_EQ(actions[i]->isEnabled(), items[i].enabled) << i;
    }
}

TEST_F(MainStripTest, OnlyTheExactPlaceholderIsClearedByTheMouse)
{
    auto window = start(QStringLiteral("a@b"), QStringLiteral("pw"));
    QLineEdit* numberEdit = control<QLineEdit>(*window, "numberEdit");
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));

    const QString cases[][2] = {
        {kPlaceholder, QString()},
        {QStringLiteral("Enter number here "), QStringLiteral("Enter number here ")},
        {QStringLiteral("enter number here"), QStringLiteral("enter number here")},
        {QStringLiteral("0712345678"), QStringLiteral("0712345678")},
    };
    for (const auto& [before, after] : cases) {
        numberEdit->setText(before);
        QTest::mouseMove(numberEdit, QPoint(10, 5));
        QTest::mouseMove(numberEdit, QPoint(20, 8));
        EXPECT_EQ(numberEdit->text(), after) << before.toStdString();
    }
}

TEST_F(MainStripTest, AChosenNumberGoesInOnceAtTheNextActivation)
{
    auto window = start(QStringLiteral("a@b"), QStringLiteral("pw"));
    QLineEdit* numberEdit = control<QLineEdit>(*window, "numberEdit");
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    EXPECT_EQ(numberEdit->text(), kPlaceholder); // nothing picked yet

    QWidget other;
    const auto typeThenReactivate = [&](const QString& typed) {
        numberEdit->setText(typed);
        other.show();
        other.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&other));
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        return numberEdit->text();
    };

    // Each choice, the same contact again included, goes in at the next activation; a
    // number typed after it stays at every later one.
    struct Step {
        const char* picked; // nullptr: nothing chosen before this activation
        const char* typed;
        const char* shown;
    };
    const Step steps[] = {
        {"0711222333", "999", "0711222333"},
        {nullptr, "5550100", "5550100"},
        {nullptr, "5550101", "5550101"},
        {"0711222333", "42", "0711222333"},
        {"", "43", "43"}, // a contact without a number leaves the box alone
        {nullptr, "44", "44"},
    };
    // A contact chosen as a picker that Select Contact opened reports it; the picker stays
    // open, so nothing but the test activates the strip.
    const auto choose = [&](const QString& phone) {
        control<QAction>(*window, "selectContactAction")->trigger();
        const QList<records::ContactPicker*> pickers =
            window->findChildren<records::ContactPicker*>();
        ASSERT_FALSE(pickers.isEmpty());
        emit pickers.last()->numberChosen(phone);
    };
    for (const Step& step : steps) {
        if (step.picked)
            choose(QLatin1String(step.picked));
        EXPECT_EQ(typeThenReactivate(QLatin1String(step.typed)), QLatin1String(step.shown))
            << step.typed;
    }
}

TEST_F(MainStripTest, WithoutANotificationAreaTheStripStaysReachable)
{
    const auto kind = [](const QWidget& w) { return w.windowFlags() & Qt::WindowType_Mask; };
    trayAvailable = false;
    auto window = start();
    EXPECT_EQ(kind(*window), Qt::Window); // an ordinary window: a task bar lists it
    // The start-up hide is pending: the timer's next tick does it, or skips it.
    ASSERT_TRUE(recorder.messages.contains(QStringLiteral("\"Quorvalis!\" will minimize!")));
    QTimer* blinkTimer = control<QTimer>(*window, "blinkTimer");
    ASSERT_TRUE(blinkTimer->isActive());

    // The start-up hide is skipped: nothing would bring the strip back.
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QTRY_VERIFY_WITH_TIMEOUT(!blinkTimer->isActive(), 1000);
    EXPECT_TRUE(window->isVisible());

    // Minimize minimizes, with its task-bar entry.
    control<app::SystemCommands>(*window, "systemCommands")->dispatch(platform::kScMinimize);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isMinimized());

    // A notification area appears: the strip goes into it, hidden, as a tool window.
    trayAvailable = true;
    window->trayPresence()->check();
    EXPECT_EQ(kind(*window), Qt::Tool);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->isMinimized());

    // It goes away while the strip is hidden: the strip comes back minimized.
    trayAvailable = false;
    window->trayPresence()->check();
    EXPECT_EQ(kind(*window), Qt::Window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isMinimized());

    // And back: hidden again, and the icon's double click shows it whole.
    trayAvailable = true;
    window->trayPresence()->check();
    EXPECT_FALSE(window->isVisible());
    emit control<app::TrayIcon>(*window, "trayIcon")->activated(QSystemTrayIcon::DoubleClick);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isMinimized());

    // A shown strip stays shown across a change, and minimize hides it again.
    trayAvailable = false;
    window->trayPresence()->check();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isMinimized());
    trayAvailable = true;
    window->trayPresence()->check();
    EXPECT_TRUE(window->isVisible());
    control<app::SystemCommands>(*window, "systemCommands")->dispatch(platform::kScMinimize);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(MainStripTest, TheEnvelopeBlinksWhileTheTimerRuns)
{
    auto window = start(QStringLiteral("a@b"), QStringLiteral("pw"));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // The log-in is under way: the envelope blinks, a phase every half second.
    ASSERT_TRUE(control<QTimer>(*window, "blinkTimer")->isActive());
    const QLabel* envelope = control<QLabel>(*window, "envelope");

    QTRY_VERIFY_WITH_TIMEOUT(!showsPicture(*envelope), 2000);
    // The picture blinks; the envelope stays there and takes a click in either phase. (Once
    // the label itself was hidden, and a click fell through every other half second.)
    EXPECT_FALSE(envelope->isHidden());
    QTRY_VERIFY_WITH_TIMEOUT(showsPicture(*envelope), 2000);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(MainStripTest, CompletedPagesAndCommandsReachTheConnection)
{
    auto window = start(QStringLiteral("a@b"), QStringLiteral("pw"));
    QToolButton* sendButton = control<QToolButton>(*window, "sendButton");
    QPushButton* closeMailboxButton = control<QPushButton>(*window, "closeMailboxButton");
    QPlainTextEdit* mailboxText = control<QPlainTextEdit>(*window, "mailboxText");

    // The express landing page: the window is unlocked and the mailbox items come on.
    browser.complete(QStringLiteral("go ahead"), portalHost("3") + QStringLiteral("/sms/xsms.asp"));
    EXPECT_EQ(control<QLabel>(*window, "statusText")->text(), QStringLiteral("Status: Connected!"));
    EXPECT_TRUE(sendButton->isEnabled());
    EXPECT_TRUE(control<QAction>(*window, "inboxAction")->isEnabled());
    EXPECT_TRUE(control<QAction>(*window, "outboxAction")->isEnabled());
    EXPECT_FALSE(control<QTimer>(*window, "blinkTimer")->isActive());

    // A mailbox view opens the mailbox area; "&Close" shuts it again.
    control<QAction>(*window, "inboxAction")->trigger();
    EXPECT_EQ(browser.requests.last().url, portalHost("3") + QStringLiteral("/sms/inbox.asp"));
    EXPECT_FALSE(closeMailboxButton->isHidden());
    EXPECT_FALSE(mailboxText->isHidden());
    // The designed 198 and 71 pixels, less the designed title bar: the strip's own height
    // comes back whatever frame a window manager draws.
    EXPECT_EQ(window->height(), 198 - 27);
    QTest::mouseClick(closeMailboxButton, Qt::LeftButton);
    EXPECT_TRUE(closeMailboxButton->isHidden());
    EXPECT_TRUE(mailboxText->isHidden());
    EXPECT_EQ(window->height(), 71 - 27);

    // The mailbox page, then the express page that the view switches back to.
    QStringList page;
    for (int i = 1; i <= 15; ++i)
        page << QStringLiteral("line %1").arg(i);
    browser.complete(page.join(QStringLiteral("\r\n")), QString());
    EXPECT_EQ(mailboxText->toPlainText(), QStringLiteral("line 7\nline 8"));
    browser.complete(QStringLiteral("message the world"), QString());
    EXPECT_TRUE(sendButton->isEnabled());

    control<QLineEdit>(*window, "numberEdit")->setText(QStringLiteral("0711"));
    control<QComboBox>(*window, "messageField")->setEditText(QStringLiteral("hi there"));
    QTest::mouseClick(sendButton, Qt::LeftButton);
    EXPECT_EQ(browser.requests.last().url, portalHost("3") + QStringLiteral("/sms/xsms.asp"));
    EXPECT_EQ(browser.requests.last().body,
              QByteArray("smsSig=0&smsToNumbers=0711&smsMessage=hi%20there"));
    EXPECT_FALSE(control<QLineEdit>(*window, "numberEdit")->isEnabled());
    EXPECT_FALSE(control<QComboBox>(*window, "messageField")->isEnabled());
    EXPECT_TRUE(control<QTimer>(*window, "blinkTimer")->isActive());
}

// An inbox page as the portal writes it: six header lines, each message's sender, text and
// mark, a one-blank line and two empty ones, seven footer lines.
QString inboxPage(const QStringList& texts)
{
    QStringList lines(6, QStringLiteral("header"));
    for (const QString& text : texts)
        lines << QStringLiteral("From +15550100") << text << QStringLiteral("Status: Unread")
              << QStringLiteral(" ") << QString() << QString();
    lines << QStringList(7, QStringLiteral("footer"));
    return lines.join(QStringLiteral("\r\n"));
}

TEST_F(MainStripTest, WatchingTheInboxMarksTheTrayUntilTheInboxIsViewed)
{
    auto window = start(QStringLiteral("a@b"), QStringLiteral("pw"));
    QAction* watchInboxAction = control<QAction>(*window, "watchInboxAction");
    app::TrayIcon* trayIcon = control<app::TrayIcon>(*window, "trayIcon");
    browser.complete(QStringLiteral("go ahead"), portalHost("3") + QStringLiteral("/sms/xsms.asp"));
    ASSERT_TRUE(control<QToolButton>(*window, "sendButton")->isEnabled());
    core::InboxWatch& watch = *control<core::InboxWatch>(*window, "inboxWatch");

    // Off by default; the menu item turns it on at ten minutes, and the settings keep it.
    EXPECT_FALSE(watchInboxAction->isChecked());
    EXPECT_EQ(watch.minutes(), 0);
    watchInboxAction->trigger();
    EXPECT_TRUE(watchInboxAction->isChecked());
    EXPECT_EQ(watch.minutes(), 10);
    EXPECT_EQ(platform::inboxWatchMinutes(), 10);

    const auto look = [&](const QStringList& texts) {
        ASSERT_TRUE(watch.lookNow());
        EXPECT_EQ(browser.requests.last().url, portalHost("3") + QStringLiteral("/sms/inbox.asp"));
        browser.complete(inboxPage(texts), QString());
        browser.complete(QStringLiteral("message the world"), QString());
    };
    // Turned on, it looks at once. The first look learns what is there; the next finds one
    // come.
    ASSERT_TRUE(watch.looking());
    EXPECT_EQ(browser.requests.last().url, portalHost("3") + QStringLiteral("/sms/inbox.asp"));
    browser.complete(inboxPage({QStringLiteral("old news")}), QString());
    browser.complete(QStringLiteral("message the world"), QString());
    EXPECT_FALSE(trayIcon->messageMarked());
    look({QStringLiteral("old news"), QStringLiteral("new words")});
    EXPECT_TRUE(trayIcon->messageMarked());
    EXPECT_EQ(trayIcon->toolTip(), QStringLiteral("Quorvalis!\nMessage received"));
    // The looks leave the strip as it was: no mailbox area, the same words.
    EXPECT_TRUE(control<QPushButton>(*window, "closeMailboxButton")->isHidden());
    EXPECT_EQ(control<QLabel>(*window, "statusText")->text(), QStringLiteral("Status: Connected!"));

    // Send pressed while a look waits for the portal: the message goes once it is over.
    ASSERT_TRUE(watch.lookNow());
    const qsizetype before = browser.requests.size();
    control<QLineEdit>(*window, "numberEdit")->setText(QStringLiteral("0711"));
    control<QComboBox>(*window, "messageField")->setEditText(QStringLiteral("hi"));
    QTest::mouseClick(control<QToolButton>(*window, "sendButton"), Qt::LeftButton);
    EXPECT_EQ(browser.requests.size(), before);
    browser.complete(inboxPage({QStringLiteral("old news"), QStringLiteral("new words")}),
                     QString());
    browser.complete(QStringLiteral("message the world"), QString());
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return browser.requests.last().body ==
               QByteArray("smsSig=0&smsToNumbers=0711&smsMessage=hi");
    }));

    // Viewing the inbox clears the mark.
    browser.complete(QStringLiteral("+0711"), QString());
    if (!window->session.connection().readyForSend())
        browser.complete(QStringLiteral("message the world"), QString());
    ASSERT_TRUE(window->session.connection().readyForSend());
    control<QAction>(*window, "inboxAction")->trigger();
    browser.complete(inboxPage({QStringLiteral("old news"), QStringLiteral("new words")}),
                     QString());
    EXPECT_FALSE(trayIcon->messageMarked());
    EXPECT_EQ(trayIcon->toolTip(), QStringLiteral("Quorvalis!"));
    // Nothing is looked at while the user views a mailbox.
    EXPECT_FALSE(watch.lookNow());
}

TEST_F(MainStripTest, TheKeyboardReachesTheEnvelopeAndNothingHidden)
{
    auto window = start(QStringLiteral("a@b"), QStringLiteral("pw"));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    control<QTimer>(*window, "blinkTimer")->stop();

    QAccessibleInterface* envelope =
        QAccessible::queryAccessibleInterface(control<QLabel>(*window, "envelope"));
    ASSERT_NE(envelope, nullptr);
    EXPECT_EQ(envelope->role(), QAccessible::Button);
    EXPECT_EQ(envelope->text(QAccessible::Name), QStringLiteral("Menu"));

    // Tab never stops in the closed mailbox area, which lies below the strip's edge.
    QWidget* reached = control<QLineEdit>(*window, "numberEdit");
    QStringList stops;
    for (int i = 0; i < 6; ++i) {
        stops << reached->objectName();
        reached = reached->nextInFocusChain();
        while (!(reached->focusPolicy() & Qt::TabFocus) || !reached->isVisibleTo(window.get()) ||
               !reached->isEnabled())
            reached = reached->nextInFocusChain();
    }
    EXPECT_FALSE(stops.contains(QStringLiteral("mailboxText"))) << stops.join(u' ').toStdString();
    EXPECT_TRUE(stops.contains(QStringLiteral("envelope"))) << stops.join(u' ').toStdString();
    window->openMailboxArea();
    EXPECT_TRUE(control<QPlainTextEdit>(*window, "mailboxText")->focusPolicy() & Qt::TabFocus);

    // Space on the envelope opens the menu, as a click does.
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
        control<QLabel>(*window, "envelope")->setFocus();
        QTest::keyClick(control<QLabel>(*window, "envelope"), key);
        EXPECT_TRUE(window->popupMenu()->isVisible()) << key;
        window->popupMenu()->hide();
    }
}

TEST_F(MainStripTest, ASendThatDidNotGoOutFreesTheInputAndSaysWhy)
{
    // A user who keeps a history, with no earlier "see you" in it: without one, the message
    // in the outbox below could be an earlier one of the same text, and the send unsure.
    const QString previousDir = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(home()));
    const auto backAgain = qScopeGuard([&] { QDir::setCurrent(previousDir); });
    {
        QFile history(QStringLiteral("rec.dat"));
        ASSERT_TRUE(history.open(QIODevice::WriteOnly));
    }
    auto window = start(QStringLiteral("a@b"), QStringLiteral("pw"));
    QLineEdit* numberEdit = control<QLineEdit>(*window, "numberEdit");
    QToolButton* sendButton = control<QToolButton>(*window, "sendButton");
    QLabel* statusText = control<QLabel>(*window, "statusText");
    browser.complete(QStringLiteral("go ahead"), portalHost("3") + QStringLiteral("/sms/xsms.asp"));
    numberEdit->setText(QStringLiteral("9991234"));
    control<QComboBox>(*window, "messageField")->setEditText(QStringLiteral("see you"));
    QTest::mouseClick(sendButton, Qt::LeftButton);

    // Refused: the portal's reason shows, whole in the tooltip; the texts stay for another try.
    const QString reason = QStringLiteral("The message could not be delivered to that number.");
    browser.complete(QStringLiteral("SMS Portal\r\nYour message was not sent."), QString(), reason);
    EXPECT_EQ(statusText->text(), QStringLiteral("Status: Send failed!"));
    EXPECT_EQ(control<QLabel>(*window, "instructionText")->text(),
              QStringLiteral("Instruction: ") + reason);
    EXPECT_TRUE(
        window->findChild<QLabel*>(QStringLiteral("instructionText"))->toolTip().contains(reason));
    EXPECT_TRUE(numberEdit->isEnabled());
    EXPECT_TRUE(sendButton->isEnabled());
    EXPECT_FALSE(control<QTimer>(*window, "blinkTimer")->isActive());
    EXPECT_EQ(numberEdit->text(), QStringLiteral("9991234"));
    EXPECT_EQ(control<QComboBox>(*window, "messageField")->currentText(),
              QStringLiteral("see you"));

    // The next Send goes out at once, without Connect; its reply is lost, and the outbox
    // that holds the message settles it as sent.
    const qsizetype before = browser.requests.size();
    QTest::mouseClick(sendButton, Qt::LeftButton);
    ASSERT_EQ(browser.requests.size(), before + 1);
    EXPECT_EQ(browser.requests.last().url, portalHost("3") + QStringLiteral("/sms/xsms.asp"));
    browser.fail(
        {portal::PageLoad::Error::Network, 0, QStringLiteral("net::ERR_CONNECTION_RESET")});
    EXPECT_EQ(statusText->text(), QStringLiteral("Status: Checking the outbox..."));
    EXPECT_EQ(browser.requests.last().url, portalHost("3") + QStringLiteral("/sms/outbox.asp"));
    browser.complete(QStringLiteral("Outbox\r\nTo +9991234\r\nsee you\r\n"), QString());
    EXPECT_EQ(statusText->text(), QStringLiteral("Status: Send OK!"));
    EXPECT_FALSE(sendButton->isEnabled());
    browser.complete(QStringLiteral("message the world"), QString());
    EXPECT_TRUE(sendButton->isEnabled());
    EXPECT_EQ(statusText->text(), QStringLiteral("Status: Send OK!"));
}

// Send and the mailbox items wait for a send form: while a log-in is under way and after
// one that could not go on, pressing Send posts nothing and changes nothing; a Connect that
// goes through brings every item back. (Once Send stayed pressable after an unreachable
// portal, the strip then said "Sending" for good, and the mailbox items stayed greyed.)
TEST_F(MainStripTest, SendAndTheMailboxItemsWaitForASendFormAndComeBackWithIt)
{
    auto window = start(QStringLiteral("a@b"), QStringLiteral("pw"));
    QToolButton* sendButton = control<QToolButton>(*window, "sendButton");
    QAction* connectAction = control<QAction>(*window, "connectAction");
    QLabel* statusText = control<QLabel>(*window, "statusText");
    EXPECT_FALSE(sendButton->isEnabled());
    browser.complete(QStringLiteral("go ahead"), portalHost("3") + QStringLiteral("/sms/xsms.asp"));
    ASSERT_TRUE(sendButton->isEnabled());

    const auto waits = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_FALSE(sendButton->isEnabled());
        EXPECT_FALSE(control<QAction>(*window, "inboxAction")->isEnabled());
        EXPECT_FALSE(control<QAction>(*window, "outboxAction")->isEnabled());
        EXPECT_TRUE(connectAction->isEnabled());
        EXPECT_TRUE(control<QLineEdit>(*window, "numberEdit")->isEnabled());
        EXPECT_TRUE(control<QComboBox>(*window, "messageField")->isEnabled());
        const QString status = statusText->text();
        const qsizetype requests = browser.requests.size();
        sendButton->click(); // even were it pressable
        EXPECT_EQ(browser.requests.size(), requests);
        EXPECT_EQ(statusText->text(), status);
    };
    connectAction->trigger();
    waits("a log-in under way");
    browser.fail({portal::PageLoad::Error::Network, 0,
                  QStringLiteral("net::ERR_PROXY_CONNECTION_FAILED"), -130});
    EXPECT_EQ(statusText->text(), QStringLiteral("Status: Portal unreachable!"));
    EXPECT_FALSE(control<QTimer>(*window, "blinkTimer")->isActive());
    waits("the portal unreachable");

    connectAction->trigger();
    browser.complete(QStringLiteral("go ahead"), portalHost("3") + QStringLiteral("/sms/xsms.asp"));
    EXPECT_EQ(statusText->text(), QStringLiteral("Status: Connected!"));
    for (QAction* item : window->popupMenu()->actions())
        EXPECT_TRUE(item->isEnabled()) << item->text().toStdString();
    EXPECT_TRUE(sendButton->isEnabled());
}

// The Menu key and Shift+F10 open the drawn popup from the number box (never the box's own
// edit menu); any key opens it from the strip itself; in the number box other keys type.
TEST_F(MainStripTest, KeysOpenTheDrawnPopupButTypeInTheNumberBox)
{
    auto window = start(QStringLiteral("a@b"), QStringLiteral("pw"));
    QLineEdit* numberEdit = control<QLineEdit>(*window, "numberEdit");
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    const struct {
        QWidget* focus;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool opens;
    } rows[] = {
        {numberEdit, Qt::Key_Menu, Qt::NoModifier, true},
        {numberEdit, Qt::Key_F10, Qt::ShiftModifier, true},
        {control<QComboBox>(*window, "messageField"), Qt::Key_Menu, Qt::NoModifier, true},
        {numberEdit, Qt::Key_F10, Qt::NoModifier, false},
        {numberEdit, Qt::Key_X, Qt::NoModifier, false},
        {window.get(), Qt::Key_X, Qt::NoModifier, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key);
        window->popupMenu()->hide();
        row.focus->setFocus();
        QTest::keyClick(QApplication::focusWidget(), row.key, row.modifiers);
        EXPECT_EQ(window->popupMenu()->isVisible(), row.opens);
        // Never a text box's own edit menu.
        const QWidget* popup = QApplication::activePopupWidget();
        EXPECT_TRUE(popup == nullptr || popup == window->popupMenu());
    }
    window->popupMenu()->hide();
    EXPECT_TRUE(numberEdit->text().contains(QLatin1Char('x')));
}

TEST_F(MainStripTest, ALogInThatIsNeverAnsweredEndsAtTheDeadlineWithConnectAtHand)
{
    {
        QSettings settings(platform::settingsFilePath(), QSettings::IniFormat);
        settings.setValue(QLatin1String(platform::kRequestTimeout.name), 1);
    }
    auto window = start(QStringLiteral("a@b"), QStringLiteral("pw"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return control<QLabel>(*window, "statusText")->text() ==
                   QStringLiteral("Status: Portal timed out!");
        },
        5000));
    EXPECT_EQ(browser.stopped, 1);
    EXPECT_FALSE(control<QTimer>(*window, "blinkTimer")->isActive());
    EXPECT_TRUE(control<QAction>(*window, "connectAction")->isEnabled());
}

TEST_F(MainStripTest, MailboxLinesWrapAtTheMailboxTextWidth)
{
    auto window = start(QStringLiteral("a@b"), QStringLiteral("pw"));
    QPlainTextEdit* mailboxText = control<QPlainTextEdit>(*window, "mailboxText");

    // A long line becomes several lines that together are the line, each fitting the mailbox text.
    QString words;
    for (int i = 0; i < 60; ++i)
        words += QStringLiteral("word%1 ").arg(i);
    const QString unbroken(300, QLatin1Char('m'));
    for (const QString& longLine : {words, unbroken}) {
        window->showMailboxText(longLine + QStringLiteral("\r\nend"));
        const QStringList lines = window->mailboxDisplayLines(longLine + QStringLiteral("\r\nend"));
        ASSERT_GT(lines.size(), 2);
        EXPECT_EQ(lines.last(), QStringLiteral("end"));
        EXPECT_EQ(lines.mid(0, lines.size() - 1).join(QString()), longLine);
        const QFontMetrics metrics(mailboxText->font());
        for (const QString& line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line.trimmed()), mailboxText->width());
    }
    EXPECT_EQ(mailboxText->toPlainText(), unbroken + QStringLiteral("\nend"));
}

// The portal's separator line spans the view once: as wide as the view holds, never wrapped
// onto a second line.
TEST_F(MainStripTest, TheMailboxSeparatorFitsTheViewOnOneLine)
{
    auto window = start(QStringLiteral("a@b"), QStringLiteral("pw"));
    browser.complete(QStringLiteral("go ahead"), portalHost("3") + QStringLiteral("/sms/xsms.asp"));
    window->show();
    control<QAction>(*window, "inboxAction")->trigger();
    browser.complete(inboxPage({QStringLiteral("first"), QStringLiteral("second")}), QString());
    QPlainTextEdit* view = control<QPlainTextEdit>(*window, "mailboxText");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    int separators = 0;
    for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next()) {
        if (!block.text().startsWith(QStringLiteral("+-+-")))
            continue;
        ++separators;
        ASSERT_NE(block.layout(), nullptr);
        EXPECT_EQ(block.layout()->lineCount(), 1) << block.text().toStdString();
        // Not much short of the width either: one more "+-" would not fit.
        EXPECT_GT(QFontMetrics(view->font()).horizontalAdvance(block.text() + QStringLiteral("+-")),
                  view->viewport()->width() - 2 * int(view->document()->documentMargin()));
    }
    EXPECT_GT(separators, 0);
}

// A long instruction ends on a whole word and "…" inside its panel; the tooltip has it whole.
TEST_F(MainStripTest, ALongInstructionEndsOnAWordAndIsWholeInItsTooltip)
{
    auto window = start(QStringLiteral("a@b"), QStringLiteral("pw"));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QLabel* panel = control<QLabel>(*window, "instructionText");
    const QString whole = QStringLiteral("Instruction: Portal unreachable; the message was not "
                                         "sent (net::ERR_PROXY_CONNECTION_FAILED)");
    window->setStatus({QStringLiteral("Status: Send failed!"), whole});
    EXPECT_EQ(panel->toolTip(), whole);
    EXPECT_TRUE(panel->text().endsWith(QChar(0x2026))) << panel->text().toStdString();
    const QString shown = panel->text().chopped(1);
    EXPECT_TRUE(whole.startsWith(shown));
    // What follows the shown part is a blank or a mark, never the rest of a word.
    const QChar next = whole.at(shown.size());
    EXPECT_TRUE(next.isSpace() || next.isPunct()) << "cut inside a word: " << shown.toStdString();
    EXPECT_LE(panel->fontMetrics().horizontalAdvance(panel->text()), panel->contentsRect().width());
    // A short one is shown as it is.
    window->setStatus({QStringLiteral("Status: Connected!"), QStringLiteral("Instruction: ok")});
    EXPECT_EQ(panel->text(), QStringLiteral("Instruction: ok"));
}

TEST_F(MainStripTest, ExitRemovesTheIconAndEndsTheProgram)
{
    auto window = start(QStringLiteral("a@b"), QStringLiteral("pw"));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QSignalSpy closed(window.get(), &MainStrip::closed);

    control<QAction>(*window, "exitAction")->trigger();
    EXPECT_FALSE(control<app::TrayIcon>(*window, "trayIcon")->isVisible());
    EXPECT_TRUE(window->isHidden());
    EXPECT_EQ(closed.count(), 1);
}

// Wherever the strip would stand (a larger scale, a smaller screen, a place remembered from
// another screen), it shows inside the screen's available area, frame included, moved in
// and never cut; a place inside stays as it is.
TEST_F(MainStripTest, TheStripShowsInsideTheScreenMovedInNeverCut)
{
    auto window = start(QStringLiteral("a@b"), QStringLiteral("pw"));
    const QRect area = window->screen()->availableGeometry();
    struct Case {
        QPoint place;
        Qt::Edges touching; // the edges of the area the frame is moved to
    };
    const Case cases[] = {
        {QPoint(194, 155), {}},
        {QPoint(area.right() - 100, 155), Qt::RightEdge},
        {QPoint(-300, area.bottom()), Qt::LeftEdge | Qt::BottomEdge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place.x());
        window->hide();
        window->move(c.place);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QTest::qWait(50);
        const QRect frame = window->frameGeometry();
        EXPECT_TRUE(area.contains(frame));
        EXPECT_EQ(window->size(), QSize(546, 44));
        EXPECT_EQ(window->pos() == c.place, !c.touching);
        EXPECT_EQ(frame.right() == area.right(), c.touching.testFlag(Qt::RightEdge));
        EXPECT_EQ(frame.left() == area.left(), c.touching.testFlag(Qt::LeftEdge));
        EXPECT_EQ(frame.bottom() == area.bottom(), c.touching.testFlag(Qt::BottomEdge));
    }
}

// "Send later…" puts number and message in the outbox at the chosen time; the waiting list
// shows it and removes it; the tray's tip counts it.
TEST_F(MainStripTest, SendLaterQueuesAndTheWaitingListShowsAndRemoves)
{
    auto window = start(QStringLiteral("a@b"), QStringLiteral("pw"));
    EXPECT_EQ(control<QToolButton>(*window, "sendButton")->contextMenuPolicy(),
              Qt::ActionsContextMenu);
    EXPECT_TRUE(control<QToolButton>(*window, "sendButton")
                    ->actions()
                    .contains(control<QAction>(*window, "sendLaterAction")));
    control<QLineEdit>(*window, "numberEdit")->setText(QStringLiteral("5551234"));
    control<QComboBox>(*window, "messageField")->setEditText(QStringLiteral("Later please"));
    const QDateTime tomorrowAtEight(QDate::currentDate().addDays(1), QTime(8, 0));
    bool asked = false;
    whenModalOpens<app::SendLaterDialog>([&](app::SendLaterDialog& dialog) {
        asked = true;
        EXPECT_EQ(dialog.numberEdit()->text(), QStringLiteral("5551234"));
        EXPECT_EQ(dialog.messageEdit()->toPlainText(), QStringLiteral("Later please"));
        QTest::mouseClick(dialog.tomorrowButton(), Qt::LeftButton);
        EXPECT_EQ(dialog.timeEdit()->dateTime(), tomorrowAtEight);
        QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    });
    control<QAction>(*window, "sendLaterAction")->trigger();
    ASSERT_TRUE(asked);

    records::WaitingListFile file;
    ASSERT_FALSE(file.refresh());
    ASSERT_EQ(file.items().size(), 1u);
    const records::WaitingMessage item = file.items().begin()->second;
    EXPECT_EQ(item.number, QStringLiteral("5551234"));
    EXPECT_EQ(item.message, QStringLiteral("Later please"));
    EXPECT_EQ(item.due, tomorrowAtEight);
    EXPECT_TRUE(control<QComboBox>(*window, "messageField")->currentText().isEmpty());
    EXPECT_EQ(control<app::TrayIcon>(*window, "trayIcon")->toolTip(),
              QStringLiteral("Quorvalis! \u2014 1 waiting"));

    control<QAction>(*window, "waitingListAction")->trigger();
    app::WaitingList* list = control<app::WaitingList>(*window, "waitingList");
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    ASSERT_EQ(list->list()->topLevelItemCount(), 1);
    QTreeWidgetItem* row = list->list()->topLevelItem(0);
    EXPECT_EQ(row->text(1), QStringLiteral("5551234"));
    EXPECT_EQ(row->text(2), QStringLiteral("Later please"));
    EXPECT_EQ(row->text(3), QStringLiteral("due")); // the time is the When column's
    // Opened, the list has the keyboard and its first message chosen.
    EXPECT_EQ(list->focusWidget(), list->list());
    EXPECT_EQ(list->list()->currentItem(), row);
    EXPECT_FALSE(list->list()->accessibleName().isEmpty());
    EXPECT_TRUE(list->removeButton()->isEnabled());

    // Remove asks first: kept, the message stays; removed (here by the Delete key), it goes.
    QString question;
    const auto answer = [&](QMessageBox::StandardButton button) {
        whenModalOpens<QMessageBox>([&question, button](QMessageBox& box) {
            question = box.text();
            box.button(button)->click();
        });
    };
    answer(QMessageBox::No);
    QTest::mouseClick(list->removeButton(), Qt::LeftButton);
    EXPECT_EQ(question, QStringLiteral("Remove the message to 5551234? It will not be sent."));
    EXPECT_EQ(list->list()->topLevelItemCount(), 1);
    question.clear();
    answer(QMessageBox::Yes);
    QTest::keyClick(list->list(), Qt::Key_Delete);
    EXPECT_FALSE(question.isEmpty());
    EXPECT_EQ(list->list()->topLevelItemCount(), 0);
    EXPECT_EQ(control<app::TrayIcon>(*window, "trayIcon")->toolTip(), QStringLiteral("Quorvalis!"));
    ASSERT_FALSE(file.refresh());
    EXPECT_TRUE(file.items().empty());
}

// The user picks minutes: whatever the seconds of the clock or of a time handed in, the
// dialog gives whole minutes, also for "In an hour".
TEST_F(MainStripTest, SendLaterTakesWholeMinutes)
{
    const QDateTime now(QDate(2027, 1, 4), QTime(22, 52, 12, 345));
    TestClock clock(now);
    app::SendLaterDialog dialog(QStringLiteral("5551234"), QStringLiteral("Hi"), now.addSecs(60),
                                clock);
    EXPECT_EQ(dialog.when(), QDateTime(QDate(2027, 1, 4), QTime(22, 53)));
    QTest::mouseClick(dialog.inAnHourButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.when(), QDateTime(QDate(2027, 1, 4), QTime(23, 52)));
}

// Every column but the message's is as wide as its widest text, so the time, the number and
// the state are read whole; the message takes the rest and is whole in its tooltip.
TEST_F(MainStripTest, TheWaitingListsColumnsFitTheirTexts)
{
    {
        records::WaitingListFile file;
        const QDateTime late(QDate(2027, 12, 24), QTime(22, 53));
        const std::pair<const char*, const char*> items[] = {
            {"+4915123456789012", "A long message that is more than the column can show at once"},
            {"5551234", "Short"},
        };
        int days = 0;
        for (const auto& [number, message] : items) {
            records::WaitingMessage item;
            item.number = QString::fromLatin1(number);
            item.message = QString::fromLatin1(message);
            item.due = late.addDays(days++);
            ASSERT_FALSE(file.put(item));
        }
    }
    auto window = start(QStringLiteral("a@b"), QStringLiteral("pw"));
    control<QAction>(*window, "waitingListAction")->trigger();
    app::WaitingList* dialog = control<app::WaitingList>(*window, "waitingList");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    QTreeWidget* list = dialog->list();
    ASSERT_EQ(list->topLevelItemCount(), 2);
    for (int r = 0; r < list->topLevelItemCount(); ++r) {
        const QTreeWidgetItem* row = list->topLevelItem(r);
        for (const int column : {0, 1, 3}) {
            SCOPED_TRACE(row->text(column).toStdString());
            // The item's own margins come on top of its text.
            EXPECT_GE(list->columnWidth(column),
                      list->fontMetrics().horizontalAdvance(row->text(column)) + 4);
        }
        EXPECT_FALSE(row->text(3).contains(QStringLiteral("22:53")));
        EXPECT_EQ(row->toolTip(2), row->text(2).startsWith(QStringLiteral("A long"))
                                       ? QStringLiteral("A long message that is more than the "
                                                        "column can show at once")
                                       : QStringLiteral("Short"));
    }
    // The columns end inside the list: nothing needs a scroll to be read.
    int total = 0;
    for (int column = 0; column < 4; ++column)
        total += list->columnWidth(column);
    EXPECT_LE(total, list->viewport()->width());
    dialog->close();
}

// The date field refuses a time gone by (beyond a minute's grace): a waiting message kept
// for it would go at once. One that passes while the dialog is open is refused at OK.
TEST(SendLaterDialog, ATimeInThePastIsRefused)
{
    TestClock clock(QDateTime(QDate(2026, 3, 29), QTime(12, 0), Qt::LocalTime));
    app::SendLaterDialog dialog(QStringLiteral("5551234"), QStringLiteral("late"),
                                clock.now().addYears(-5), clock);
    const QLabel* hint = dialog.findChild<QLabel*>(QStringLiteral("sendLaterPastHint"));
    ASSERT_NE(hint, nullptr);
    const struct {
        int secondsFromNow;
        bool accepted;
    } cases[] = {{-5 * 365 * 86400, false}, {-120, false}, {-30, true}, {0, true}, {3600, true}};
    for (const auto& c : cases) {
        dialog.timeEdit()->setDateTime(clock.now().addSecs(c.secondsFromNow));
        EXPECT_EQ(dialog.okButton()->isEnabled(), c.accepted) << c.secondsFromNow;
        EXPECT_EQ(hint->isVisibleTo(&dialog), !c.accepted) << c.secondsFromNow;
    }
    QTest::mouseClick(dialog.inAnHourButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog.okButton()->isEnabled());

    clock.advanceBy(2 * 3600);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Rejected) << "two hours later the time has passed";
    EXPECT_FALSE(dialog.okButton()->isEnabled());
}

// Messages that waited before this start (a Send later of an earlier run) are counted in
// the tray's tip from the start, and so is each one handed over since.
TEST_F(MainStripTest, TheTraysTipCountsWhatWaitsFromTheStart)
{
    {
        records::WaitingListFile file;
        records::WaitingMessage item;
        item.number = QStringLiteral("5551234");
        item.message = QStringLiteral("From yesterday");
        item.due = QDateTime::currentDateTime().addDays(1);
        ASSERT_FALSE(file.put(item));
    }
    auto window = start(QStringLiteral("a@b"), QStringLiteral("pw"));
    const app::TrayIcon* tray = control<app::TrayIcon>(*window, "trayIcon");
    EXPECT_EQ(tray->toolTip(), QStringLiteral("Quorvalis! \u2014 1 waiting"));

    control<QLineEdit>(*window, "numberEdit")->setText(QStringLiteral("5557777"));
    control<QComboBox>(*window, "messageField")->setEditText(QStringLiteral("And today"));
    whenModalOpens<app::SendLaterDialog>(
        [](app::SendLaterDialog& dialog) { QTest::mouseClick(dialog.okButton(), Qt::LeftButton); });
    control<QAction>(*window, "sendLaterAction")->trigger();
    EXPECT_EQ(tray->toolTip(), QStringLiteral("Quorvalis! \u2014 2 waiting"));
}

// A click on the tray's balloon (a notice the desktop had no service for) brings the hidden
// strip back.
TEST_F(MainStripTest, AClickOnTheTraysBalloonShowsTheStrip)
{
    auto window = start(QStringLiteral("a@b"), QStringLiteral("pw"));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->hide();

    emit control<app::TrayIcon>(*window, "trayIcon")->balloonClicked();
    EXPECT_TRUE(window->isVisible());
}

// The outbox on a full disk: the error box says so, and the message stays in the strip.
TEST_F(MainStripTest, SendLaterOnAFullDiskKeepsTheMessage)
{
    FullDisk disk;
    if (!disk.active())
        GTEST_SKIP() << "needs root to mount a full file system";
    qputenv("XDG_DATA_HOME", QFileInfo(disk.emptyFile()).absolutePath().toLocal8Bit());
    auto window = start(QStringLiteral("a@b"), QStringLiteral("pw"));
    control<QLineEdit>(*window, "numberEdit")->setText(QStringLiteral("5551234"));
    control<QComboBox>(*window, "messageField")->setEditText(QStringLiteral("Kept"));
    whenModalOpens<app::SendLaterDialog>(
        [](app::SendLaterDialog& dialog) { QTest::mouseClick(dialog.okButton(), Qt::LeftButton); });
    control<QAction>(*window, "sendLaterAction")->trigger();
    EXPECT_EQ(recorder.messages, QStringList{QStringLiteral("Disk full.")});
    EXPECT_EQ(control<QComboBox>(*window, "messageField")->currentText(), QStringLiteral("Kept"));
    EXPECT_EQ(control<app::TrayIcon>(*window, "trayIcon")->toolTip(), QStringLiteral("Quorvalis!"));
}
