// SPDX-License-Identifier: GPL-3.0-or-later
#include "portal/mailbox_cleaning.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace portal;

namespace {

// The memo's own line operations, one by one: reading past the end gives "", deleting
// or replacing past the end changes nothing.
class MemoLines {
public:
    explicit MemoLines(QStringList lines) : m_lines(std::move(lines)) {}
    qsizetype count() const { return m_lines.size(); }
    // The bounds check lets the cleaning loop index past a list that has shrunk under it: such a
    // read is an ordinary empty line, not an error.
    QString line(qsizetype i) const { return i >= 0 && i < count() ? m_lines[i] : QString(); }
    void remove(qsizetype i)
    {
        if (i >= 0 && i < count())
            m_lines.removeAt(i);
    }
    void replace(qsizetype i, const QString& text)
    {
        if (i >= 0 && i < count())
            m_lines[i] = text;
    }
    const QStringList& lines() const { return m_lines; }

private:
    QStringList m_lines;
};

// The cleaning done the slow, obvious way, to hold the fast one against.
QStringList referenceCleaning(const QStringList& input)
{
    MemoLines memo(input);
    // Deleting index 0 six times takes the header off. With fewer than six lines the surplus
    // deletions change nothing.
    for (int k = 0; k < 6; ++k)
        memo.remove(0);
    // The count is taken once, before thinning. As lines go, later values of i point past the end,
    // where line() gives "" and remove() does nothing, so the extra rounds are harmless.
    const qsizetype n = memo.count();
    for (qsizetype i = 0; i <= n; ++i) {
        // The index moves on even after a deletion, so the line that slides up into place i is not
        // tested for blankness. With a, "", "", b the first blank goes at i = 1, the second moves
        // to 1, and i = 2 already looks at b: one blank stays.
        const QString line = memo.line(i);
        if (line == QStringLiteral("\n\r") || line == QStringLiteral("\n") ||
            line == QStringLiteral("\r") || line.isEmpty())
            memo.remove(i);
        // The line is read again here because a deletion may just have moved another one to i.
        // That is how " " after a deleted "" still becomes the separator, while "\r" in the same
        // place is kept.
        if (memo.line(i) == QStringLiteral(" "))
            memo.replace(i, mailboxSeparator());
    }
    // The footer is counted from the end of what thinning left, so this has to come after the
    // loop. On an empty list count() - 1 is -1 and the removal is ignored.
    for (int k = 0; k < 7; ++k)
        memo.remove(memo.count() - 1);
    return memo.lines();
}

// Six header lines, the body, seven footer lines.
QStringList framed(const QStringList& body)
{
    // Neither header nor footer lines are blank, so thinning leaves them alone and exactly the
    // body is exposed to it.
    QStringList lines;
    for (int i = 0; i < 6; ++i)
        lines << QStringLiteral("header %1").arg(i);
    lines << body;
    for (int i = 0; i < 7; ++i)
        lines << QStringLiteral("footer %1").arg(i);
    return lines;
}

TEST(MailboxCleaning, SeparatorIsPlusMinusNinetyFourCharacters)
{
    const QString separator = mailboxSeparator();
    EXPECT_EQ(separator.size(), 94);
    EXPECT_TRUE(separator.startsWith(QStringLiteral("+-+")));
    EXPECT_TRUE(separator.endsWith(QStringLiteral("+-")));
    // Strict alternation over 94 characters gives 47 plus signs, half the length.
    EXPECT_EQ(separator.count(QLatin1Char('+')), 47);
}

// Six header and seven footer lines make 13, so a page up to that length is used up entirely.
TEST(MailboxCleaning, ThirteenLinesOrFewerLeaveNothing)
{
    for (int size = 0; size <= 13; ++size) {
        QStringList lines;
        for (int i = 0; i < size; ++i)
            lines << QStringLiteral("line %1").arg(i);
        EXPECT_EQ(cleanMailboxLines(lines), QStringList{}) << size;
    }
    // Fourteen is 6 + 1 + 7, the shortest page that can keep a line.
    QStringList fourteen = framed({QStringLiteral("only")});
    EXPECT_EQ(cleanMailboxLines(fourteen), QStringList{QStringLiteral("only")});
}

TEST(MailboxCleaning, LinesBetweenHeaderAndFooter)
{
    const QString sep = mailboxSeparator();
    struct Case {
        const char* name;
        QStringList body;
        QStringList expected;
    };
    // The rows follow from the index moving on after a deletion. Of four blanks at 1 to 4, i = 1
    // and i = 2 each delete one, and i = 3 then finds b, so two stay.
    const Case cases[] = {
        {"one blank line goes", {"a", "", "b"}, {"a", "b"}},
        {"of two, one stays", {"a", "", "", "b"}, {"a", "", "b"}},
        {"of three, one stays", {"a", "", "", "", "b"}, {"a", "", "b"}},
        {"of four, two stay", {"a", "", "", "", "", "b"}, {"a", "", "", "b"}},
        {"single blank becomes the separator", {"a", " ", "b"}, {"a", sep, "b"}},
        {"also right after a deleted blank", {"a", "", " ", "b"}, {"a", sep, "b"}},
        {"two blanks stay", {"a", "  ", "b"}, {"a", "  ", "b"}},
        {"lone CR goes", {"a", "\r", "b"}, {"a", "b"}},
        {"lone LF goes", {"a", "\n", "b"}, {"a", "b"}},
        {"LF CR goes", {"a", "\n\r", "b"}, {"a", "b"}},
        {"CR LF as a line is kept", {"a", "\r\n", "b"}, {"a", "\r\n", "b"}},
        {"blank-like line after a deleted one is kept", {"a", "", "\r", "b"}, {"a", "\r", "b"}},
        {"blank first line of the body", {"", "a"}, {"a"}},
        {"line with a blank and text kept", {" x", "x "}, {" x", "x "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cleanMailboxLines(framed(c.body)), c.expected);
    }
}

TEST(MailboxCleaning, TrailingRemovalCountsLinesLeftAfterThinning)
{
    // A blank line inside the seven-line footer is thinned first, so the seven removals
    // at the end reach one line into the messages.
    QStringList lines;
    for (int i = 0; i < 6; ++i)
        lines << QStringLiteral("header");
    // Ten lines follow the header. The blank one goes and nine are left, so taking seven off the
    // end leaves a and b, and c is lost with the footer.
    lines << QStringList{"a",      "b",      "c",      "footer", "",
                         "footer", "footer", "footer", "footer", "footer"};
    EXPECT_EQ(cleanMailboxLines(lines), (QStringList{"a", "b"}));
}

TEST(MailboxCleaning, MatchesTheLineByLineVersionOnRandomPages)
{
    // The pieces mix the blank forms that are deleted, the single space that is replaced, and near
    // misses such as "\r\n" and two spaces that must be kept.
    const QString pieces[] = {"", " ", "  ", "\n", "\r", "\n\r", "\r\n", "text", "+", " a"};
    // The fixed seed makes a failing round come back on the next run.
    QRandomGenerator random(20240611);
    for (int round = 0; round < 3000; ++round) {
        QStringList lines;
        // Sizes run from 0 to 39, so pages too short to hold header and footer turn up as well.
        const int size = int(random.bounded(40));
        for (int i = 0; i < size; ++i)
            lines << pieces[random.bounded(int(std::size(pieces)))];
        ASSERT_EQ(cleanMailboxLines(lines), referenceCleaning(lines))
            << "round " << round << ": " << lines.join(QLatin1Char('|')).toStdString();
    }
}

} // namespace
