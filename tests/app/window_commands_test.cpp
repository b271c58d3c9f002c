// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/popup_menu.h"
#include "app/status_notifier_item.h"
#include "app/tray_icon.h"
#include "app/window_commands.h"

#include "popup_fixture.h"

#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Each test starts with a visible window, its popup menu and the cursor at a known point. Tests
// then emit the tray's signals themselves, or call the window command functions directly, so no
// desktop panel has to take part. What happened is read back from the visibility and position of
// window and popup, and from items, which counts how often a menu item ran.
class WindowCommandsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // No tray icon of a test may show up on the desktop of whoever runs it: no session
        // bus, whatever the environment says.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    }

    WindowCommandsTest() : popup(new app::DrawnPopupMenu(&window)), items(*popup)
    {
        window.setGeometry(194, 155, 546, 44);
        window.show();
        // The tests that expect the menu at the cursor compare with this point. It differs from
        // the (600, 40) the host tests pass, so the two sources of a position cannot be confused.
        QCursor::setPos(250, 200);
    }

    ~WindowCommandsTest() override { popup->hide(); }

    app::TrayIcon& makeTray()
    {
        // Filled with an opaque colour because the blink test looks for a pixel that is not
        // transparent; an empty picture would make it fail.
        QPixmap picture(16, 16);
        picture.fill(Qt::darkBlue);
        return *new app::TrayIcon(QIcon(picture), window, *popup);
    }

    // Must stay the first member: members are initialised in declaration order, popup takes the
    // address of window and items takes *popup.
    QWidget window;
    app::DrawnPopupMenu* popup;
    PopupItems items;
};

TEST_F(WindowCommandsTest, TrayDoubleClickTogglesTheWindow)
{
    app::TrayIcon& tray = makeTray();
    EXPECT_EQ(tray.toolTip(), QStringLiteral("Quorvalis!"));

    // Emitting the signal stands in for a real click; the first double click hides the shown
    // window and the second brings it back.
    emit tray.activated(QSystemTrayIcon::DoubleClick);
    EXPECT_FALSE(window.isVisible());
    emit tray.activated(QSystemTrayIcon::DoubleClick);
    EXPECT_TRUE(window.isVisible());
    // Activation arrives from the window system through the event loop, so this polls, whereas
    // visibility can be read at once.
    QTRY_VERIFY(window.isActiveWindow());
    EXPECT_FALSE(popup->isVisible());
}

TEST_F(WindowCommandsTest, TrayContextOpensThePopupAtTheCursorAndNothingElseReacts)
{
    app::TrayIcon& tray = makeTray();
    for (const auto reason :
         {QSystemTrayIcon::Trigger, QSystemTrayIcon::MiddleClick, QSystemTrayIcon::Unknown}) {
        emit tray.activated(reason);
        EXPECT_FALSE(popup->isVisible()) << reason;
        EXPECT_TRUE(window.isVisible()) << reason;
    }

    // Hidden first, so that the check further down shows that a context click opens the menu
    // without bringing the window back.
    window.hide();
    emit tray.activated(QSystemTrayIcon::Context);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->pos(), QPoint(250, 200));
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(items.totalRuns(), 0);
}

// The strip just hidden while it had the focus: the word that the program lost the focus
// is still on its way (on X11 it comes up to 400 ms later) and would close a menu opened
// before it. The menu opens once the focus has moved, where the cursor was at the click.
TEST_F(WindowCommandsTest, TrayContextRightAfterTheFocusedWindowHidOpensOnceTheFocusMoved)
{
    app::TrayIcon& tray = makeTray();
    window.activateWindow();
    QTRY_VERIFY(window.isActiveWindow());
    window.hide();
    ASSERT_EQ(QGuiApplication::focusWindow(), window.windowHandle()) << "still the hidden strip";

    emit tray.activated(QSystemTrayIcon::Context);
    EXPECT_FALSE(popup->isVisible());
    QCursor::setPos(300, 220); // the pointer moves on; the menu opens where it was clicked

    QWidget other;
    other.setGeometry(600, 400, 100, 50);
    other.show();
    other.activateWindow();
    QTRY_VERIFY(popup->isVisible());
    EXPECT_EQ(popup->pos(), QPoint(250, 200));
    EXPECT_EQ(items.totalRuns(), 0);
}

TEST_F(WindowCommandsTest, TrayIconGoesAwayWhenTheWindowCloses)
{
    app::TrayIcon& tray = makeTray();
    tray.show();
    EXPECT_TRUE(tray.isVisible());
    window.close();
    EXPECT_FALSE(tray.isVisible());
}

// Where a panel hosts StatusNotifierItems: no double click ever comes, so a click shows or
// hides the window; the menu opens where the host says; the middle button does nothing.
TEST_F(WindowCommandsTest, OnAStatusNotifierHostAClickTogglesAndTheMenuOpensAtTheHostsPoint)
{
    app::TrayIcon& tray = makeTray();
    // The kind is chosen before show(), and the item fetched after it; under the XEmbed kind
    // statusNotifierItem() gives null, as the blink test shows.
    tray.setKind(app::TrayKind::StatusNotifier);
    tray.show();
    app::StatusNotifierItem* item = tray.statusNotifierItem();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->title(), QStringLiteral("Quorvalis!"));
    EXPECT_EQ(item->toolTip(), QStringLiteral("Quorvalis!"));
    EXPECT_TRUE(item->isVisible());

    emit item->secondaryActivateRequested({600, 40});
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(popup->isVisible());
    emit item->activateRequested({600, 40});
    EXPECT_FALSE(window.isVisible());
    emit item->activateRequested({600, 40});
    EXPECT_TRUE(window.isVisible());

    emit item->contextMenuRequested({600, 40});
    ASSERT_TRUE(popup->isVisible());
    // The cursor still stands at (250, 200), so a menu at (600, 40) can only have taken the point
    // from the signal.
    EXPECT_EQ(popup->pos(), QPoint(600, 40));
    EXPECT_EQ(items.totalRuns(), 0);
}

TEST_F(WindowCommandsTest, TheItemBlinksWithTheEnvelopeAndQtsIconTakesOverWhenTheHostGoes)
{
    app::TrayIcon& tray = makeTray();
    tray.setKind(app::TrayKind::StatusNotifier);
    tray.show();
    // Renders the icon at 16 pixels and looks for one pixel with some alpha. The item is fetched
    // anew on each call, and a null picture has no rows to scan, so it counts as not drawn.
    const auto drawn = [&tray] {
        const QImage picture = tray.statusNotifierItem()->icon().pixmap(16).toImage();
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (qAlpha(picture.pixel(x, y)) != 0)
                    return true;
        return false;
    };
    EXPECT_TRUE(drawn());
    tray.setBlinkShown(false);
    EXPECT_FALSE(drawn());
    tray.setBlinkShown(true);
    EXPECT_TRUE(drawn());

    // Switched while the icon is showing: the item must be gone, yet the tray stays visible and
    // keeps its tool tip without a second show().
    tray.setKind(app::TrayKind::XEmbed);
    EXPECT_EQ(tray.statusNotifierItem(), nullptr);
    EXPECT_TRUE(tray.isVisible());
    EXPECT_EQ(tray.toolTip(), QStringLiteral("Quorvalis!"));
}

TEST_F(WindowCommandsTest, EnvelopePressOpensThePopupBelowAndRightOfThePress)
{
    app::envelopePressed(*popup, window, QPoint(3, 4));
    ASSERT_TRUE(popup->isVisible());
    // The menu opens 10 right of and 25 below the press: (3, 4) gives (13, 29), counted from the
    // corner of the window's frame, not of its contents.
    EXPECT_EQ(popup->pos(), window.frameGeometry().topLeft() + QPoint(13, 29));
}

TEST_F(WindowCommandsTest, KeyThatReachesTheWindowOpensThePopupAtTheCursorButNotFromATypingBox)
{
    auto* edit = new QLineEdit(&window);
    auto* button = new QPushButton(QStringLiteral("Go"), &window);
    edit->show();
    button->show();
    window.activateWindow();
    // setFocus() takes effect only in an active window, so the rows below would all see the wrong
    // focus without this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const auto typesKeys = [edit](const QWidget* focus) { return focus == edit; };
    const QKeyEvent x(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    const QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);

    struct Row {
        const char* what;
        QWidget* focus;
        const QKeyEvent* key;
        bool opens;
    };
    const Row rows[] = {
        // A key a typing box leaves alone (F10, Escape) travels on to the window: no menu.
        {"a key from the typing box", edit, &x, false},
        {"a key on the window itself", &window, &x, true},
        {"a key a button left unhandled", button, &x, true},
        // Shift is the first half of Shift+F10, never a key of its own.
        {"Shift alone", &window, &shift, false},
    };
    for (const Row& row : rows) {
        // A menu left open by the row before would make a row that expects none fail.
        popup->hide();
        row.focus->setFocus();
        app::keyPressedOnWindow(window, *popup, *row.key, typesKeys);
        EXPECT_EQ(popup->isVisible(), row.opens) << row.what;
        if (row.opens) {
            EXPECT_EQ(popup->pos(), QPoint(250, 200)) << row.what;
        }
    }

    const QKeyEvent menuKey(QEvent::KeyPress, Qt::Key_Menu, Qt::NoModifier);
    const QKeyEvent shiftF10(QEvent::KeyPress, Qt::Key_F10, Qt::ShiftModifier);
    const QKeyEvent f10(QEvent::KeyPress, Qt::Key_F10, Qt::NoModifier);
    EXPECT_TRUE(app::isContextMenuKey(menuKey));
    EXPECT_TRUE(app::isContextMenuKey(shiftF10));
    EXPECT_FALSE(app::isContextMenuKey(f10));
}

TEST_F(WindowCommandsTest, ShowTheWindowShowsAndActivates)
{
    window.hide();
    app::showTheWindow(window);
    EXPECT_TRUE(window.isVisible());
    QTRY_VERIFY(window.isActiveWindow());
}

} // namespace
