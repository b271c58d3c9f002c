// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/text_box_lines.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

namespace {

// The size is given in pixels, so it does not change with the screen's resolution. The style hint
// steers Qt to another sans serif font where the named one is not installed.
QFont boxFont()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(13);
    return font;
}

TEST(TextBoxLines, BreaksAtCrLfOnlyAndCountsNoLineAfterAFinalBreak)
{
    struct Case {
        QString text;
        QStringList lines;
    };
    // A lone \r or \n is text and stays in its line. In "x\r\n\n\r\n\r\ny" the pairs split off
    // "x", a line that holds just "\n", an empty line and "y".
    const Case cases[] = {
        {QString(), {}},
        {QStringLiteral("\r\n"), {QString()}},
        {QStringLiteral("a\r\n\r\nb\r\n"), {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {QStringLiteral("x\r\n\n\r\n\r\ny"),
         {QStringLiteral("x"), QStringLiteral("\n"), QString(), QStringLiteral("y")}},
        {QStringLiteral("a\r\n\r\r\nb"),
         {QStringLiteral("a"), QStringLiteral("\r"), QStringLiteral("b")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(platform::textBoxLines(c.text, boxFont(), 500), c.lines);
    }
}

TEST(TextBoxLines, LongLinesWrapAtWordsOrAnywhereAndEachFitsTheWidth)
{
    const int width = 200;
    QString words;
    for (int i = 0; i < 60; ++i)
        words += QStringLiteral("word%1 ").arg(i);
    // A run without a blank, far wider than the box, so it can be broken only inside the word.
    const QString unbroken(300, QLatin1Char('m'));
    const QFontMetrics metrics(boxFont());
    for (const QString& longLine : {words, unbroken}) {
        const QStringList lines =
            platform::textBoxLines(longLine + QStringLiteral("\r\nend"), boxFont(), width);
        ASSERT_GT(lines.size(), 2);
        EXPECT_EQ(lines.last(), QStringLiteral("end"));
        // Joined again without a separator, the pieces must give the input back: wrapping may
        // neither drop the blank at a break nor add anything.
        EXPECT_EQ(lines.mid(0, lines.size() - 1).join(QString()), longLine);
        // The blank at which a line was broken may hang over the edge, so it is trimmed before the
        // line is measured.
        for (const QString& line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line.trimmed()), width);
    }
    // Word wrap: every line of the words but the last ends at a blank.
    const QStringList wordLines = platform::textBoxLines(words, boxFont(), width);
    for (qsizetype i = 0; i + 1 < wordLines.size(); ++i)
        EXPECT_TRUE(wordLines[i].endsWith(QLatin1Char(' '))) << wordLines[i].toStdString();
}

} // namespace
