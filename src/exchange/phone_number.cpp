// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/phone_number.h"

#include <QStringList>

namespace exchange {
namespace {

bool isSeparator(char32_t c)
{
    return QChar::isSpace(c) || c == U'-' || c == U'(' || c == U')' || c == U'/';
}

QString quoted(char32_t c)
{
    return u'\'' + QString::fromUcs4(&c, 1) + u'\'';
}

} // namespace

PhoneNumber checkPhoneNumber(const QString& written)
{
    QString plain;
    QList<char32_t> strangers;
    bool misplacedPlus = false;
    bool anyDigitOrPlus = false;
    // Walking code points rather than UTF-16 units keeps a character outside the BMP whole, so it
    // is named once and not as two halves.
    for (const char32_t c : written.toUcs4()) {
        // ASCII digits only: neither the portal nor the record files take other kinds.
        if (c >= U'0' && c <= U'9') {
            plain += QChar(c);
        } else if (c == U'+') {
            // This tests what came before the current character, so anyDigitOrPlus may be updated
            // only at the end of the loop. Separators do not set it: "(+49) 30" passes and gives
            // "+4930", while "1+2" and "++1" are misplaced.
            misplacedPlus = misplacedPlus || anyDigitOrPlus;
            plain += QChar(c);
        } else if (!isSeparator(c) && !strangers.contains(c)) {
            // Each foreign character is kept once, in order of first appearance: "1a2b3a" reports
            // 'a', 'b'.
            strangers << c;
        }
        anyDigitOrPlus = anyDigitOrPlus || c == U'+' || (c >= U'0' && c <= U'9');
    }
    const QString head = QStringLiteral("'%1' is not a phone number: ").arg(written);
    // Only one problem is reported, foreign characters first: "1+x" complains of 'x', not of the
    // plus.
    if (!strangers.isEmpty()) {
        QStringList each;
        for (const char32_t c : strangers)
            each << quoted(c);
        return {QString(), head + each.join(QLatin1String(", ")) +
                               (strangers.size() == 1 ? QLatin1String(" is not a digit")
                                                      : QLatin1String(" are not digits"))};
    }
    if (misplacedPlus)
        return {QString(), head + QLatin1String("'+' may only begin it")};
    // Reached with nothing but separators, an empty text, or a lone '+'.
    if (plain.isEmpty() || plain == QLatin1String("+"))
        return {QString(), head + QLatin1String("it has no digits")};
    return {plain, QString()};
}

} // namespace exchange
