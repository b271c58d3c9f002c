// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system_menu.h"

#include "popup_fixture.h"

#include <gtest/gtest.h>

#include <set>

using platform::SystemCommandDecision;
using Kind = platform::SystemCommandDecision::Kind;

namespace {

// Keeps the order of the fixture's table, so a caption's position in this list is the popup index
// that the menu entries refer to.
QStringList popupCaptions()
{
    QStringList captions;
    for (const PopupItemDef& item : kPopupItems)
        captions << QString::fromLatin1(item.caption);
    return captions;
}

// An ampersand in a menu caption marks its shortcut letter and is not shown. The caption is taken
// by value because remove() changes the string in place.
QString plain(QString caption)
{
    return caption.remove(QLatin1Char('&'));
}

} // namespace

TEST(SystemMenu, HoldsMoveMinimizeCloseThenEveryItemButTheFirst)
{
    const auto menu = platform::buildSystemMenu(popupCaptions());

    QStringList captions;
    for (const auto& entry : menu)
        captions << plain(entry.caption);
    EXPECT_EQ(captions, (QStringList{"Move", "Minimize", "Close", "Connect", "Config",
                                     "Select Contact", "Message received", "Message have sent",
                                     "Track ur Messages", "Help", "About Quorvalis!", "Exit"}));
    ASSERT_EQ(menu.size(), 12u);
    EXPECT_EQ(menu[0].command, platform::kScMove);
    EXPECT_EQ(menu[1].command, platform::kScMinimize);
    EXPECT_EQ(menu[2].command, platform::kScClose);

    // Every mirrored entry has an identifier of its own, clear of every system command.
    std::set<unsigned> identifiers;
    // The mirrored entries start after the three system ones. Entry 3 gives popup index 1 and
    // entry 11 gives 9; index 0 never comes up, as the first item is left out. A set keeps equal
    // identifiers once, so a size of nine proves that none is shared.
    for (std::size_t i = 3; i < menu.size(); ++i) {
        EXPECT_EQ(menu[i].popupIndex, static_cast<int>(i) - 2);
        EXPECT_LT(menu[i].command, platform::kScSize);
        identifiers.insert(menu[i].command);
    }
    EXPECT_EQ(identifiers.size(), 9u);
}

TEST(SystemMenu, DecidesEachCommandAsAWhole)
{
    const auto menu = platform::buildSystemMenu(popupCaptions());
    struct Case {
        unsigned command;
        Kind kind;
        int popupIndex;
    };
    // Mirrored indexes 1 and 9 are the ends of the valid range. Just outside it, 0 and 10 fall
    // back to Default instead of clicking an item, and so does a command of 0.
    const Case cases[] = {
        {platform::kScMinimize, Kind::HideWindow, -1},
        {platform::kScMaximize, Kind::HideWindow, -1},
        {platform::kScMove, Kind::Default, -1},
        {platform::kScClose, Kind::Default, -1},
        {platform::kScRestore, Kind::Default, -1},
        // Not masked: a minimize with low bits set is some other command.
        {platform::kScMinimize + 2, Kind::Default, -1},
        {platform::mirroredItemCommand(1), Kind::ClickItem, 1},
        {platform::mirroredItemCommand(4), Kind::ClickItem, 4},
        {platform::mirroredItemCommand(9), Kind::ClickItem, 9},
        // "Show the Window" is not in the system menu.
        {platform::mirroredItemCommand(0), Kind::Default, -1},
        {platform::mirroredItemCommand(10), Kind::Default, -1},
        {0, Kind::Default, -1},
    };
    for (const Case& c : cases) {
        const SystemCommandDecision decision = platform::decideSystemCommand(c.command, menu);
        EXPECT_EQ(decision.kind, c.kind) << std::hex << c.command;
        // The index is compared with the table only where an item is to be clicked.
        if (c.kind == Kind::ClickItem) {
            EXPECT_EQ(decision.popupIndex, c.popupIndex) << std::hex << c.command;
        }
        // With nowhere to come back from, minimize and maximize are left to the platform;
        // every other command is decided as before.
        const SystemCommandDecision unhidden =
            platform::decideSystemCommand(c.command, menu, /*windowCanHide=*/false);
        // Only HideWindow turns into Default when the window cannot hide. Mirrored item 4, for
        // example, is still ClickItem with index 4, and the index stays the same in both modes for
        // every row.
        EXPECT_EQ(unhidden.kind, c.kind == Kind::HideWindow ? Kind::Default : c.kind)
            << std::hex << c.command;
        EXPECT_EQ(unhidden.popupIndex, decision.popupIndex) << std::hex << c.command;
    }
}
