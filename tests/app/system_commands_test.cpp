// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/popup_menu.h"
#include "app/system_commands.h"
#include "platform/system_menu.h"

#include "popup_fixture.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Counts close events, because a closed window and a hidden one both look merely invisible. The
// base class still handles the event, so a close takes the window away as usual.
class RecordingWindow : public QWidget {
public:
    int closes = 0;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        ++closes;
        QWidget::closeEvent(event);
    }
};

class SystemCommandsTest : public ::testing::Test {
protected:
    // Members are built in the order of their declaration, and each needs the ones before it. The
    // popup is a child of the window, which deletes it, so the plain pointer must not be deleted
    // here.
    SystemCommandsTest()
        : popup(new app::DrawnPopupMenu(&window)), items(*popup), commands(window, *popup)
    {
        window.setGeometry(194, 155, 300, 60);
        window.show();
    }

    // Looks the menu up by its object name at each call and gives null while there is none, so
    // callers check before they use it.
    QMenu* systemMenu() const { return window.findChild<QMenu*>(QStringLiteral("systemMenu")); }

    RecordingWindow window;
    app::DrawnPopupMenu* popup;
    PopupItems items;
    app::SystemCommands commands;
};

TEST_F(SystemCommandsTest, MinimizeAndMaximizeHideTheWindowWithoutMinimizingIt)
{
    for (const unsigned command : {platform::kScMinimize, platform::kScMaximize}) {
        window.show();
        commands.dispatch(command);
        EXPECT_FALSE(window.isVisible()) << std::hex << command;
        EXPECT_FALSE(window.isMinimized()) << std::hex << command;
        EXPECT_EQ(window.closes, 0);
        EXPECT_EQ(items.totalRuns(), 0);
    }
}

TEST_F(SystemCommandsTest, MirroredEntryRunsItsItemOnlyWhileItIsEnabled)
{
    commands.dispatch(platform::mirroredItemCommand(1));
    EXPECT_EQ(items.runs("connectAction"), 1);

    // "Message received" starts disabled: its entry does nothing until it is enabled.
    commands.dispatch(platform::mirroredItemCommand(4));
    EXPECT_EQ(items.runs("inboxAction"), 0);
    // The same index 4 serves the popup's action and the mirrored command. The entry follows the
    // action's state at the time of the dispatch, so enabling the action is enough.
    popup->actions()[4]->setEnabled(true);
    commands.dispatch(platform::mirroredItemCommand(4));
    EXPECT_EQ(items.runs("inboxAction"), 1);

    EXPECT_EQ(items.totalRuns(), 2);
    EXPECT_TRUE(window.isVisible());
}

TEST_F(SystemCommandsTest, MoveAndCloseGetTheDefaultHandling)
{
    commands.dispatch(platform::kScMove);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.closes, 0);

    commands.dispatch(platform::kScClose);
    EXPECT_EQ(window.closes, 1);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(items.totalRuns(), 0);
}

TEST_F(SystemCommandsTest, TitleBarMinimizeHidesAndTheWindowComesBackNormal)
{
    // The window manager's minimize and maximize arrive as state changes, after the fact.
    for (const Qt::WindowState state : {Qt::WindowMinimized, Qt::WindowMaximized}) {
        window.setWindowState(state);
        // The window is hidden in answer to the state change, possibly after setWindowState has
        // returned, so the check is repeated while events run. The state bits must be cleared too,
        // or the next show() would bring the window back minimized or maximized.
        QTRY_VERIFY(!window.isVisible());
        EXPECT_FALSE(window.windowState() & Qt::WindowMinimized) << state;
        EXPECT_FALSE(window.windowState() & Qt::WindowMaximized) << state;

        window.show();
        EXPECT_TRUE(window.isVisible());
        EXPECT_FALSE(window.isMinimized());
    }
    EXPECT_EQ(items.totalRuns(), 0);
}

TEST_F(SystemCommandsTest, WhileTheWindowCannotHideMinimizeIsTheOrdinaryOne)
{
    // The guard reads this variable by reference at each dispatch. Changing it later therefore
    // switches the same object from ordinary minimizing to hiding.
    bool canHide = false;
    QWidget strip;
    auto* stripPopup = new app::DrawnPopupMenu(&strip);
    PopupItems stripItems(*stripPopup);
    app::SystemCommands guarded(strip, *stripPopup, [&canHide] { return canHide; });
    strip.show();

    guarded.dispatch(platform::kScMinimize);
    EXPECT_TRUE(strip.isVisible());
    EXPECT_TRUE(strip.isMinimized());
    // The window manager's own minimize is left as it made it.
    QApplication::processEvents();
    EXPECT_TRUE(strip.isVisible());
    EXPECT_TRUE(strip.isMinimized());

    canHide = true;
    // Clears the minimized state from the first half; otherwise the last checks could not tell
    // what the second dispatch did.
    strip.showNormal();
    guarded.dispatch(platform::kScMinimize);
    EXPECT_FALSE(strip.isVisible());
    EXPECT_FALSE(strip.isMinimized());
    EXPECT_EQ(stripItems.totalRuns(), 0);
}

TEST_F(SystemCommandsTest, AltSpaceOffersTheMenuAtTheWindowCorner)
{
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_Space, Qt::AltModifier);

    QMenu* menu = systemMenu();
    ASSERT_NE(menu, nullptr);
    QTRY_VERIFY(menu->isVisible());
    EXPECT_EQ(menu->pos(), window.frameGeometry().topLeft());
    // Three system entries come before nine mirrored ones. Entry i stands for popup item i - 2, so
    // entry 3 is item 1, "Connect", and entry 11 is item 9, "Exit".
    ASSERT_EQ(menu->actions().size(), 12);
    EXPECT_EQ(menu->actions()[3]->text(), QStringLiteral("Connect"));

    // Choosing an entry there runs the command as dispatch does: "Exit" runs exitAction.
    menu->actions()[11]->trigger();
    EXPECT_EQ(items.runs("exitAction"), 1);
}

} // namespace
