// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary lines through the mailbox cleaning, against a literal version that deletes
// and replaces memo lines one at a time as the view does.

#include "fuzz_support.h"
#include "portal/mailbox_cleaning.h"

#include <QStringList>

namespace {

QStringList cleanOneLineAtATime(QStringList memo)
{
    const auto deleteLine = [&memo](qsizetype i) {
        if (i >= 0 && i < memo.size())
            memo.removeAt(i);
    };
    for (int k = 0; k < 6; ++k)
        deleteLine(0);
    const qsizetype n = memo.size();
    for (qsizetype i = 0; i <= n; ++i) {
        const QString line = i < memo.size() ? memo.at(i) : QString();
        if (line.isEmpty() || line == QStringLiteral("\n\r") || line == QStringLiteral("\n") ||
            line == QStringLiteral("\r"))
            deleteLine(i);
        if (i < memo.size() && memo.at(i) == QStringLiteral(" "))
            memo[i] = portal::mailboxSeparator();
    }
    for (int k = 0; k < 7; ++k)
        deleteLine(memo.size() - 1);
    return memo;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Lines are split at NUL so that a line may hold CR, LF, blanks or nothing at all.
    const QString text =
        QString::fromLatin1(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QStringList lines = text.split(QChar(u'\0'));

    const QStringList cleaned = portal::cleanMailboxLines(lines);
    fuzz::check(cleaned == cleanOneLineAtATime(lines), "same lines as the literal cleaning");
    fuzz::check(!cleaned.contains(QStringLiteral(" ")), "no single-blank line is left");
    fuzz::check(cleaned.size() <= qMax<qsizetype>(0, lines.size() - 13),
                "six leading and seven trailing lines are gone");
    return 0;
}
