// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/charset.h"

#include <gtest/gtest.h>

#include <vector>

using platform::fromAnsi;
using platform::toAnsi;

TEST(Charset, OneBytePerCharacterAndUnknownBecomesQuestionMark)
{
    EXPECT_EQ(toAnsi(QStringLiteral("abc 123")), QByteArray("abc 123"));
    // Two UTF-8 bytes become one, since conversion goes by character and not by input byte.
    EXPECT_EQ(toAnsi(QString::fromUtf8("caf\xc3\xa9")), QByteArray("caf\xe9"));
    // Latin-1 has no euro sign, so a plain Latin-1 conversion would fail here.
    EXPECT_EQ(toAnsi(QString::fromUtf8("\xe2\x82\xac")), QByteArray("\x80"));  // euro sign
    EXPECT_EQ(toAnsi(QString::fromUtf8("\xe4\xb8\xad")), QByteArray("?"));     // CJK
    // A QString holds the emoji as two UTF-16 units; replacing unit by unit would give two
    // question marks.
    EXPECT_EQ(toAnsi(QString::fromUtf8("\xf0\x9f\x98\x80")), QByteArray("?")); // emoji: one '?'
}

TEST(Charset, EveryByteSurvivesARoundTrip)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    // One UTF-16 unit per byte, the zero byte included, so nothing is dropped or expanded before
    // the way back.
    EXPECT_EQ(fromAnsi(all).size(), 256);
    EXPECT_EQ(toAnsi(fromAnsi(all)), all);
}

TEST(Charset, TextIsComposedFirstAndWhatStillDoesNotFitIsNamed)
{
    const QString decomposed = QStringLiteral("Cafe\u0301 A\u030A");
    // Eight UTF-16 units become six bytes: each letter and its combining mark are joined before
    // the table is consulted.
    EXPECT_EQ(toAnsi(decomposed), QByteArray("Caf\xe9 \xc5"));
    struct Case {
        QString text;
        QString outside;
    };
    // Omega occurs twice but is reported once, and the results keep the order of first appearance.
    // Arabic-Indic digits are reported, not turned into ASCII digits.
    const std::vector<Case> cases = {
        {QStringLiteral("plain text 123 ?!"), QString()},
        {decomposed, QString()},
        {QStringLiteral("\u20AC5 for caf\u00E9"), QString()}, // euro sign: in the set
        {QStringLiteral("\u03A9 and \u03A9 again, \u4E2D"), QStringLiteral("\u03A9\u4E2D")},
        // A mark with no letter to join keeps it out; an emoji is one character.
        {QStringLiteral("\u0307x \U0001F600!"), QStringLiteral("\u0307\U0001F600")},
        {QStringLiteral("\u0661\u0662\u0663"), QStringLiteral("\u0661\u0662\u0663")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::charactersOutsideAnsi(c.text), c.outside) << c.text.toStdString();

    EXPECT_EQ(platform::characterSample(QStringLiteral("\u03A9\U0001F600")),
              QStringLiteral("\u03A9 \U0001F600"));
    // Six characters are one more than the sample shows, so five appear and dots stand for the
    // rest.
    EXPECT_EQ(platform::characterSample(QStringLiteral("\u03B1\u03B2\u03B3\u03B4\u03B5\u03B6")),
              QStringLiteral("\u03B1 \u03B2 \u03B3 \u03B4 \u03B5 ..."));
}
