/*
 * Runs the main window against a recording browser and checks what it posts, shows, hides and
 * enables. The window's constructor opens the login dialog modally, so the answer to that dialog
 * has to be registered before the window is built; start() does both. After that a test plays the
 * portal by passing page text and a URL to browser.complete(), and reads the outcome from
 * browser.requests, recorder.messages and the window's public widgets. app::HideOnStart and the
 * tray probe are program-wide state that outlives a window, so the fixture sets them for each
 * test.
 */
#include "shell_support.h"

#include "app/app_state.h"
#include "app/dialogs/login_dialog.h"
#include "app/main_window.h"
#include "app/popup_menu.h"
#include "app/system_commands.h"
#include "app/tray_icon.h"
#include "app/tray_presence.h"
#include "platform/key_dir_fixture.h"
#include "platform/settings.h"
#include "platform/system_menu.h"

#include <QAction>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>

#include <memory>

using app::TForm1;
using app::TForm7;

namespace {

// Start-up puts this text into Edit2, and a mouse move over the box removes it only on an exact
// match, so it has to equal the window's own text character for character.
const QString kPlaceholder = QStringLiteral("Enter number here");

QString portalHost(const char* suffix)
{
    return QStringLiteral("http://www") + QLatin1String(suffix) + QLatin1Char('.') +
           platform::portalDomain();
}

} // namespace

// The browser and recorder are fixture members while each window is a local of the test body, so
// the window is destroyed before the browser it works with.
class MainWindowTest : public PrivateHomeTest {
protected:
    void SetUp() override
    {
        PrivateHomeTest::SetUp();
        // A start without credentials leaves this at 2, and the value is not tied to a window.
        // Without the reset the next test would begin with the start-up hide already counted as
        // done.
        app::HideOnStart = 0;
        // The offscreen platform has no notification area; the tests say when there is one.
        app::TrayPresence::setProbe([this] { return trayAvailable; });
    }

    void TearDown() override
    {
        // The probe set in SetUp captures this fixture. Replacing it with an empty one keeps the
        // program-wide hook from holding a pointer to a destroyed test object.
        app::TrayPresence::setProbe({});
        PrivateHomeTest::TearDown();
    }

    // The probe reads this member at each call, so a test can flip it while a window exists. The
    // window follows once it asks again, for example through trayPresence()->check().
    bool trayAvailable = true;

    // Starts the window the way the program does; the login dialog that start-up shows is
    // answered with the given credentials (OK) or with "Cancle" when there are none.
    std::unique_ptr<TForm1> start(const QString& email = {}, const QString& password = {})
    {
        // This has to come before the constructor call below: the dialog runs inside the
        // constructor, which does not return until something has answered it.
        whenModalOpens<TForm7>([email, password](TForm7& login) {
            // Cancelling needs both values empty. With just one of them given, the form is still
            // submitted half filled.
            if (email.isEmpty() && password.isEmpty()) {
                QTest::mouseClick(login.Button1, Qt::LeftButton);
                return;
            }
            login.Edit1->setText(email);
            login.Edit2->setText(password);
            QTest::mouseClick(login.Button2, Qt::LeftButton);
        });
        return std::make_unique<TForm1>(browser);
    }

    // Keeps the announced texts in order, so they can be compared after the constructor has
    // returned.
    Recorder recorder;
    RecordingBrowser browser;
};

TEST_F(MainWindowTest, StartUpWithBothCredentialsPostsTheLogInAndStaysVisible)
{
    auto window = start(QStringLiteral("ann@example.net"), QStringLiteral("p&w d"));

    ASSERT_EQ(browser.requests.size(), 1);
    EXPECT_TRUE(browser.requests[0].post);
    EXPECT_EQ(browser.requests[0].url, portalHost("") + QStringLiteral("/session.asp"));
    // The password holds "&" and a space on purpose. Unescaped, the "&" would end the field after
    // "p"; the space must become %20, not "+".
    EXPECT_EQ(browser.requests[0].body,
              QByteArray("username=ann%40example.net&password=p%26w%20d"));
    EXPECT_EQ(window->statusPanelText(0), QStringLiteral("Status: Connecting......"));
    EXPECT_EQ(
        window->statusPanelText(1),
        QStringLiteral("Instruction: Enter the number and content and wait until connected!"));
    EXPECT_EQ(window->Edit2->text(), kPlaceholder);
    EXPECT_TRUE(recorder.messages.isEmpty());
    EXPECT_EQ(app::HideOnStart, 0);
    EXPECT_EQ(window->connection().PortalMode, 0);
    EXPECT_EQ(window->connection().PortalStage, 1);
    EXPECT_EQ(window->connection().ConnectCount, 1);

    window->show();
    // Timer1 ticks every 500 ms, so 1200 ms spans two ticks. A hide at the first tick, as happens
    // after a start without credentials, would have shown by then.
    QTest::qWait(1200);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->Timer1->isActive());
}

TEST_F(MainWindowTest, TheBrowserGetsReadyWhileTheLoginDialogIsOnScreenBeforeTheLogIn)
{
    // The dialog comes first; the browser is prepared from the dialog's own loop once the
    // dialog has been painted, so the page is ready by the time the user presses OK.
    bool dialogOnScreen = false;
    // Starting at -1 tells "the callback never ran" apart from 0, which means it ran before
    // anything was posted.
    qsizetype requestsBefore = -1;
    browser.onPrepare = [&] {
        // The cast gives null when no modal widget is open or when it is of another type, so the
        // next line tests the pointer before using it.
        auto* login = qobject_cast<TForm7*>(QApplication::activeModalWidget());
        dialogOnScreen = login && login->isVisible();
        requestsBefore = browser.requests.size();
    };
    // start() would answer the dialog at once. This handler holds it open until the browser has
    // been prepared, which is the order under test.
    whenModalOpens<TForm7>([this](TForm7& login) {
        QDeadlineTimer deadline(10000);
        // qWait keeps the event loop turning, so the preparation can run while this handler is
        // still active. The ten-second deadline turns a preparation that never comes into a failed
        // check below instead of a hang.
        while (browser.prepared == 0 && !deadline.hasExpired())
            QTest::qWait(10);
        login.Edit1->setText(QStringLiteral("ann@example.net"));
        login.Edit2->setText(QStringLiteral("pw"));
        QTest::mouseClick(login.Button2, Qt::LeftButton);
    });
    auto window = std::make_unique<TForm1>(browser);

    EXPECT_EQ(browser.prepared, 1);
    EXPECT_TRUE(dialogOnScreen);
    EXPECT_EQ(requestsBefore, 0);
    ASSERT_EQ(browser.requests.size(), 1);
    EXPECT_EQ(browser.requests[0].url, portalHost("") + QStringLiteral("/session.asp"));
}

TEST_F(MainWindowTest, StartUpWithoutCredentialsAnnouncesAndHidesAtTheFirstTick)
{
    auto window = start();

    // The comparison covers order and number too: the missing credentials are announced first,
    // then the minimizing, and no further box may appear.
    EXPECT_EQ(recorder.messages,
              (QStringList{QStringLiteral("You must input the username and password!"),
                           QStringLiteral("\"Quorvalis!\" will minimize!")}));
    EXPECT_TRUE(browser.requests.isEmpty());
    EXPECT_EQ(window->statusPanelText(0), QStringLiteral("Status: Disconnected"));
    EXPECT_EQ(window->statusPanelText(1),
              QStringLiteral("Instruction: Enter the email and password and connect!"));
    EXPECT_EQ(window->Edit2->text(), kPlaceholder);
    // 1 means the hide is still pending: the constructor only requests it, and the first timer
    // tick carries it out and moves the value to 2.
    EXPECT_EQ(app::HideOnStart, 1);

    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // The limit is two timer intervals of 500 ms, which leaves room for a late first tick.
    QTRY_VERIFY_WITH_TIMEOUT(window->isHidden(), 1000);
    EXPECT_FALSE(window->Timer1->isActive());
    EXPECT_EQ(app::HideOnStart, 2);
}

TEST_F(MainWindowTest, TheStripHasItsControlsAndMenuAsDesigned)
{
    auto window = start(QStringLiteral("a@b"), QStringLiteral("pw"));

    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quorvalis!"));
    EXPECT_EQ(window->size(), QSize(546, 44));
    EXPECT_EQ(window->minimumSize(), window->maximumSize()); // not resizable
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    // Window types are values inside the mask, not independent bits: Qt::Tool contains the bit of
    // Qt::Window. The masked value is therefore compared as a whole, where testFlag() could not
    // tell the two apart.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool); // no task-bar button
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));

    // The lookup goes by object name, so renaming a widget's object name breaks this even if the
    // member keeps its name.
    for (const char* name : {"WebBrowser1", "Memo1", "CoolBar1", "Panel1", "SpeedButton1", "Image1",
                             "Edit2", "ComboBox1", "StatusBar1", "BitBtn1"})
        EXPECT_NE(window->findChild<QWidget*>(QLatin1String(name)), nullptr) << name;

    EXPECT_EQ(window->SpeedButton1->text(), QStringLiteral("Send !"));
    EXPECT_FALSE(window->SpeedButton1->isEnabled());
    EXPECT_TRUE(window->ComboBox1->isEditable());
    EXPECT_EQ(window->ComboBox1->count(), 2);
    EXPECT_EQ(window->ComboBox1->itemText(0), QStringLiteral("How are you doing?"));
    EXPECT_EQ(window->ComboBox1->itemText(1), QStringLiteral("Are you at home?"));
    EXPECT_TRUE(window->ComboBox1->currentText().isEmpty());
    EXPECT_EQ(window->Image1->pixmap().size(), QSize(16, 16));
    EXPECT_EQ(window->Image1->toolTip(), QStringLiteral("Click to get message!"));
    EXPECT_TRUE(window->Memo1->isReadOnly());
    // The window has not been shown yet, so isVisible() would be false for these children whatever
    // their state. isHidden() reports whether the widget itself is hidden.
    EXPECT_TRUE(window->BitBtn1->isHidden());
    EXPECT_TRUE(window->WebBrowser1->isHidden());
    EXPECT_EQ(window->Timer1->interval(), 500);
    EXPECT_EQ(window->trayIcon()->toolTip(), QStringLiteral("Quorvalis!"));
    EXPECT_TRUE(window->trayIcon()->isVisible());
    EXPECT_FALSE(window->PopupBitmap.isNull());

    struct Item {
        QAction* action;
        const char* caption;
        bool enabled;
    };
    // The rows stand in menu order, and the loop below pairs them with the actions by index, so a
    // moved entry fails as well as a changed one. The two disabled rows are the mailbox items,
    // which come on once the express page has loaded.
    const Item items[] = {
        {window->bbbb1, "Show the Window", true},
        {window->eeee1, "Connect", true},
        {window->N1, "Config", true},
        {window->N2, "Select Contact", true},
        {window->Messagereceived1, "Message received", false},
        {window->N3, "Message have sent", true},
        {window->TrackurMessage1, "Track ur Messages", false},
        {window->dddd1, "Help", true},
        {window->cccc1, "About Quorvalis!", true},
        {window->aaaa1, "Exit", true},
    };
    const QList<QAction*> actions = window->PopupMenu1->actions();
    // A fatal check, because the loop would otherwise index past the end of a shorter list.
    ASSERT_EQ(actions.size(), 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(actions[i], items[i].action) << i;
        EXPECT_EQ(actions[i]->text(), QLatin1String(items[i].caption)) << i;
        EXPECT_EQ(actions[i]->isEnabled(), items[i].enabled) << i;
    }
}

TEST_F(MainWindowTest, OnlyTheExactPlaceholderIsClearedByTheMouse)
{
    auto window = start(QStringLiteral("a@b"), QStringLiteral("pw"));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));

    // A trailing space or a lower-case first letter already makes the text the user's own, so
    // those rows must survive just like a real number.
    const QString cases[][2] = {
        {kPlaceholder, QString()},
        {QStringLiteral("Enter number here "), QStringLiteral("Enter number here ")},
        {QStringLiteral("enter number here"), QStringLiteral("enter number here")},
        {QStringLiteral("0712345678"), QStringLiteral("0712345678")},
    };
    for (const auto& [before, after] : cases) {
        window->Edit2->setText(before);
        // The two points differ, so the pointer really moves in each round, including the later
        // ones that begin with it resting at (20, 8) from the round before.
        QTest::mouseMove(window->Edit2, QPoint(10, 5));
        QTest::mouseMove(window->Edit2, QPoint(20, 8));
        EXPECT_EQ(window->Edit2->text(), after) << before.toStdString();
    }
}

TEST_F(MainWindowTest, AChosenNumberGoesInOnceAtTheNextActivation)
{
    auto window = start(QStringLiteral("a@b"), QStringLiteral("pw"));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    EXPECT_EQ(window->Edit2->text(), kPlaceholder); // nothing picked yet

    QWidget other;
    // Stands for typing a number, going to another window and coming back. The second top-level
    // widget is needed because the strip must lose activation before it can gain it again.
    const auto typeThenReactivate = [&](const QString& typed) {
        window->Edit2->setText(typed);
        other.show();
        other.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&other));
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        return window->Edit2->text();
    };

    // Each choice, the same contact again included, goes in at the next activation; a
    // number typed after it stays at every later one.
    struct Step {
        const char* picked; // nullptr: nothing chosen before this activation
        const char* typed;
        const char* shown;
    };
    // The first pick replaces "999" and is then used up, so "5550100" stays although nothing
    // cleared the pick. Picking 0711222333 again still replaces "42", so a choice cannot be
    // detected by comparing it with the previous number.
    const Step steps[] = {
        {"0711222333", "999", "0711222333"},
        {nullptr, "5550100", "5550100"},
        {nullptr, "5550101", "5550101"},
        {"0711222333", "42", "0711222333"},
        {"", "43", "43"}, // a contact without a number leaves the box alone
        {nullptr, "44", "44"},
    };
    for (const Step& step : steps) {
        // A null pointer and an empty string differ here: null skips the call, while "" makes a
        // choice that carries no number.
        if (step.picked)
            window->useChosenNumber(QLatin1String(step.picked));
        EXPECT_EQ(typeThenReactivate(QLatin1String(step.typed)), QLatin1String(step.shown))
            << step.typed;
    }
}

TEST_F(MainWindowTest, WithoutANotificationAreaTheStripStaysReachable)
{
    const auto kind = [](const QWidget& w) { return w.windowFlags() & Qt::WindowType_Mask; };
    // Set before start(), because the window already has its type when the constructor returns.
    trayAvailable = false;
    auto window = start();
    EXPECT_EQ(kind(*window), Qt::Window); // an ordinary window: a task bar lists it
    EXPECT_EQ(app::HideOnStart, 1);

    // The start-up hide is skipped: nothing would bring the strip back.
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // The counter still goes from 1 to 2 although the window stays, so the start-up step is
    // finished and not left pending.
    QTRY_COMPARE_WITH_TIMEOUT(app::HideOnStart, 2, 1000);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->Timer1->isActive());

    // Minimize minimizes, with its task-bar entry.
    window->systemCommands()->dispatch(platform::kScMinimize);
    // Qt counts a minimized window as visible, so both checks are needed to tell minimized from
    // hidden.
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isMinimized());

    // A notification area appears: the strip goes into it, hidden, as a tool window.
    trayAvailable = true;
    // Changing the flag alone notifies nobody; check() makes the window read the probe again and
    // switch its type.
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
    // The signal is emitted directly, since the offscreen platform has no icon to click.
    emit window->trayIcon()->activated(QSystemTrayIcon::DoubleClick);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isMinimized());

    // A shown strip stays shown across a change, and minimize hides it again.
    trayAvailable = false;
    window->trayPresence()->check();
    // The double click left the strip shown and not minimized, and the change of window type must
    // keep both. This differs from the earlier loss of the area, where the strip was hidden and
    // came back minimized.
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isMinimized());
    trayAvailable = true;
    window->trayPresence()->check();
    EXPECT_TRUE(window->isVisible());
    window->systemCommands()->dispatch(platform::kScMinimize);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(MainWindowTest, TheImageBlinksWhileTheTimerRuns)
{
    auto window = start(QStringLiteral("a@b"), QStringLiteral("pw"));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // Ticks during the login dialog may already have started the blink; restart it.
    window->stopWorkingSign();
    // Fixes the phase of the blink: with false the next tick hides the image. Otherwise the two
    // waits below could start in the middle of a cycle.
    window->ShowImageNext = false;
    window->startWorkingSign();

    // 800 ms is longer than one 500 ms interval and shorter than two, so each change has to come
    // with the very next tick.
    QTRY_VERIFY_WITH_TIMEOUT(window->Image1->isHidden(), 800);
    QTRY_VERIFY_WITH_TIMEOUT(!window->Image1->isHidden(), 800);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(MainWindowTest, CompletedPagesAndCommandsReachTheConnection)
{
    auto window = start(QStringLiteral("a@b"), QStringLiteral("pw"));

    // The express landing page: the window is unlocked and the mailbox items come on.
    browser.complete(QStringLiteral("go ahead"), portalHost("3") + QStringLiteral("/sms/xsms.asp"));
    EXPECT_EQ(window->statusPanelText(0), QStringLiteral("Status: Connected!"));
    EXPECT_TRUE(window->SpeedButton1->isEnabled());
    EXPECT_TRUE(window->Messagereceived1->isEnabled());
    EXPECT_TRUE(window->TrackurMessage1->isEnabled());
    EXPECT_FALSE(window->Timer1->isActive());

    // A mailbox view opens the memo area; "&Close" shuts it again.
    window->Messagereceived1->trigger();
    EXPECT_EQ(browser.requests.last().url, portalHost("3") + QStringLiteral("/sms/inbox.asp"));
    EXPECT_FALSE(window->BitBtn1->isHidden());
    // The expected heights include the frame. Where the platform reports no frame, 27 is added
    // instead: the closed strip is 44 high, and 44 + 27 = 71; with the memo open the same sum
    // gives 198.
    const int decoration = window->frameGeometry().height() - window->height();
    EXPECT_EQ(window->height() + (decoration > 0 ? decoration : 27), 198);
    QTest::mouseClick(window->BitBtn1, Qt::LeftButton);
    EXPECT_TRUE(window->BitBtn1->isHidden());
    EXPECT_EQ(window->height() + (decoration > 0 ? decoration : 27), 71);

    // The mailbox page, then the express page that the view switches back to.
    QStringList page;
    for (int i = 1; i <= 15; ++i)
        page << QStringLiteral("line %1").arg(i);
    browser.complete(page.join(QStringLiteral("\r\n")), QString());
    EXPECT_EQ(window->Memo1->toPlainText(), QStringLiteral("line 7\nline 8"));
    browser.complete(QStringLiteral("message the world"), QString());
    EXPECT_TRUE(window->SpeedButton1->isEnabled());

    window->Edit2->setText(QStringLiteral("0711"));
    window->ComboBox1->setEditText(QStringLiteral("hi there"));
    QTest::mouseClick(window->SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(browser.requests.last().url, portalHost("3") + QStringLiteral("/sms/xsms.asp"));
    EXPECT_EQ(browser.requests.last().body,
              QByteArray("smsSig=0&smsToNumbers=0711&smsMessage=hi%20there"));
    // While the message is on its way both inputs are locked and the timer runs again, the reverse
    // of the unlocked state after the landing page.
    EXPECT_FALSE(window->Edit2->isEnabled());
    EXPECT_FALSE(window->ComboBox1->isEnabled());
    EXPECT_TRUE(window->Timer1->isActive());
}

TEST_F(MainWindowTest, MemoLinesWrapAtTheMemoWidth)
{
    auto window = start(QStringLiteral("a@b"), QStringLiteral("pw"));

    // A long line becomes several lines that together are the line, each fitting the memo.
    QString words;
    for (int i = 0; i < 60; ++i)
        words += QStringLiteral("word%1 ").arg(i);
    // With no space to break at, this text can only be wrapped inside the word, which the list of
    // short words would not exercise.
    const QString unbroken(300, QLatin1Char('m'));
    for (const QString& longLine : {words, unbroken}) {
        window->showMailboxText(longLine + QStringLiteral("\r\nend"));
        const QStringList lines = window->mailboxDisplayLines(longLine + QStringLiteral("\r\nend"));
        // More than two lines means that the long line gave at least two pieces besides "end".
        ASSERT_GT(lines.size(), 2);
        EXPECT_EQ(lines.last(), QStringLiteral("end"));
        // Joining without a separator must restore the input exactly, so the spaces at the break
        // points have to stay in the pieces.
        EXPECT_EQ(lines.mid(0, lines.size() - 1).join(QString()), longLine);
        const QFontMetrics metrics(window->Memo1->font());
        // The trimming leaves out the space kept at a break, which may hang over the edge without
        // any visible text being cut.
        for (const QString& line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line.trimmed()), window->Memo1->width());
    }
    // The memo still holds the text of the last round. Its content has one line break, the
    // original one, so wrapping is a matter of display and is not written into the text.
    EXPECT_EQ(window->Memo1->toPlainText(), unbroken + QStringLiteral("\nend"));
}

TEST_F(MainWindowTest, ExitRemovesTheIconAndEndsTheProgram)
{
    auto window = start(QStringLiteral("a@b"), QStringLiteral("pw"));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // The spy has to be connected before the action is triggered, because it counts only the
    // signals sent after that.
    QSignalSpy closed(window.get(), &TForm1::closed);

    window->aaaa1->trigger();
    // Exit hides the window and does not delete it: these checks still read it, and the unique_ptr
    // destroys it at the end of the test.
    EXPECT_FALSE(window->trayIcon()->isVisible());
    EXPECT_TRUE(window->isHidden());
    EXPECT_EQ(closed.count(), 1);
}
