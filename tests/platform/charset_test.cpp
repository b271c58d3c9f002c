#include "platform/charset.h"

#include <gtest/gtest.h>

using platform::fromAnsi;
using platform::toAnsi;

TEST(Charset, OneBytePerCharacterAndUnknownBecomesQuestionMark)
{
    EXPECT_EQ(toAnsi(QStringLiteral("abc 123")), QByteArray("abc 123"));
    EXPECT_EQ(toAnsi(QString::fromUtf8("caf\xc3\xa9")), QByteArray("caf\xe9"));
    EXPECT_EQ(toAnsi(QString::fromUtf8("\xe2\x82\xac")), QByteArray("\x80"));  // euro sign
    EXPECT_EQ(toAnsi(QString::fromUtf8("\xe4\xb8\xad")), QByteArray("?"));     // CJK
    EXPECT_EQ(toAnsi(QString::fromUtf8("\xf0\x9f\x98\x80")), QByteArray("?")); // emoji: one '?'
}

TEST(Charset, EveryByteSurvivesARoundTrip)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    EXPECT_EQ(fromAnsi(all).size(), 256);
    EXPECT_EQ(toAnsi(fromAnsi(all)), all);
}
