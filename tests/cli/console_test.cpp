// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/console.h"

#include <gtest/gtest.h>

// CSV and JSON lines go to a terminal with every control character but line ends and tabs
// shown as its code: a name that holds an escape sequence cannot write the clipboard
// (OSC 52), retitle the window or clear the screen. To a file or a pipe they go unchanged.
TEST(Console, ControlCharactersReachATerminalOnlyAsTheirCodes)
{
    const struct {
        QString text;
        QString shown;
    } cases[] = {
        {QStringLiteral("name,number\r\nAnn,+4411\r\n"),
         QStringLiteral("name,number\r\nAnn,+4411\r\n")},
        {QStringLiteral("\x1b]52;c;aGk=\x07,+44\n"), QStringLiteral("\\x1B]52;c;aGk=\\x07,+44\n")},
        {QStringLiteral("a\tb\rc\u009b2J\x7f"), QStringLiteral("a\tb\\x0Dc\\x9B2J\\x7F")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cli::shownOnTerminal(c.text, true), c.shown) << c.text.toStdString();
        EXPECT_EQ(cli::shownOnTerminal(c.text, false), c.text);
    }
}
