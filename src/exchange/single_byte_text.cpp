// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/single_byte_text.h"

#include "platform/charset.h"

#include <QStringList>

#include <algorithm>

namespace exchange {

// Small text checks that keep no state: the question of which characters the set lacks goes to the
// platform layer, and the two predicates test each UTF-16 unit by its Unicode category.
QString charactersOutsideSingleByteSet(const QString& text)
{
    return platform::charactersOutsideAnsi(text);
}

QString spacedCharacters(const QString& characters)
{
    QStringList each;
    for (qsizetype i = 0; i < characters.size(); ++i) {
        const qsizetype length = characters.at(i).isHighSurrogate() ? 2 : 1;
        each << characters.mid(i, length);
        // The loop's own step adds the other one, so a pair moves i by two.
        i += length - 1;
    }
    return each.join(QLatin1Char(' '));
}

bool holdsControlCharacter(const QString& text)
{
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

bool holdsControlOrFormatCharacter(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format;
    });
}

} // namespace exchange
