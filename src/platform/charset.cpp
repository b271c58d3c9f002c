// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/charset.h"

#include <QStringList>

#include <array>

namespace platform {
namespace {

// Windows-1252 bytes 0x80..0x9F; the undefined ones keep their C1 value.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Every byte's character, for decoding without a branch per byte.
constexpr std::array<char16_t, 256> kDecoded = [] {
    std::array<char16_t, 256> decoded{};
    // Only 0x80 to 0x9F differ from Latin-1, so byte 0x80 reads kHigh[0] and gives 0x20AC, while
    // 0xE9 stays 0x00E9.
    for (std::size_t b = 0; b < decoded.size(); ++b)
        decoded[b] = b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : static_cast<char16_t>(b);
    return decoded;
}();

// The reverse of kDecoded. A C1 value passes only if kHigh holds it: 0x0081 is found at index 1
// and gives byte 0x81, but 0x0080 is not in the table and becomes '?'.
char encodeOne(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (std::size_t i = 0; i < kHigh.size(); ++i) {
        if (kHigh[i] == c)
            return static_cast<char>(0x80 + i);
    }
    // This result looks the same as a real question mark, so charactersOutsideAnsi has to rule out
    // "?" itself.
    return '?';
}

} // namespace

QByteArray toAnsi(const QString& input)
{
    const QString text = input.normalized(QString::NormalizationForm_C);
    QByteArray out;
    // Each UTF-16 unit yields at most one byte, so the composed length is enough room; pairs leave
    // a surplus that the truncate cuts off.
    out.resize(text.size());
    char* dst = out.data();
    // A surrogate pair is one character that the set cannot hold: one '?'.
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // A lone surrogate fails this test and reaches encodeOne, which also gives '?'.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() &&
            QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            ++i;
            dst[n++] = '?';
            continue;
        }
        dst[n++] = encodeOne(c);
    }
    out.truncate(n);
    return out;
}

QString charactersOutsideAnsi(const QString& text)
{
    const QString composed = text.normalized(QString::NormalizationForm_C);
    QString outside;
    for (qsizetype i = 0; i < composed.size(); ++i) {
        qsizetype length = 1;
        if (composed.at(i).isHighSurrogate() && i + 1 < composed.size() &&
            composed.at(i + 1).isLowSurrogate())
            length = 2;
        const QStringView character = QStringView(composed).mid(i, length);
        i += length - 1;
        // The length test comes first because a pair has no single unit to encode. Searching the
        // result so far keeps repeats out and the order of first appearance.
        if ((length == 2 || encodeOne(character.at(0).unicode()) == '?') && character != u"?" &&
            !outside.contains(character))
            outside += character;
    }
    return outside;
}

QString characterSample(const QString& characters, int most)
{
    QStringList shown;
    qsizetype i = 0;
    for (; i < characters.size() && shown.size() < most; ++i) {
        qsizetype length = 1;
        if (characters.at(i).isHighSurrogate() && i + 1 < characters.size())
            length = 2;
        shown << characters.mid(i, length);
        i += length - 1;
    }
    QString sample = shown.join(QLatin1Char(' '));
    // The loop leaves i at the first character not shown: five characters with most at 5 end at
    // the size and get no dots, a sixth brings them.
    if (i < characters.size())
        sample += QStringLiteral(" ...");
    return sample;
}

void fromAnsi(const char* data, qsizetype size, QString& text)
{
    text.resize(size);
    QChar* dst = text.data();
    // Where char is signed, byte 0x80 is -128; without the cast it would index before the table.
    for (qsizetype i = 0; i < size; ++i)
        dst[i] = QChar(kDecoded[static_cast<unsigned char>(data[i])]);
}

QString fromAnsi(const char* data, qsizetype size)
{
    QString out;
    fromAnsi(data, size, out);
    return out;
}

QString fromAnsi(const QByteArray& bytes)
{
    return fromAnsi(bytes.constData(), bytes.size());
}

} // namespace platform
