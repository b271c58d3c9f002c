// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace records {

// The place in a ready-made text that takes the name of the contact it goes to.
inline const QString kNamePlace = QStringLiteral("{name}");

// Whether `text` has a place for the contact's name.
inline bool asksForName(const QString& text)
{
    return text.contains(kNamePlace);
}

// `text` with every place for the name filled with `name`.
inline QString withName(QString text, const QString& name)
{
    return text.replace(kNamePlace, name);
}

// A number as contacts are matched by it: its digits, with "+" where it begins so
// ("+49 151 2345" and "+491512345" are one number).
inline QString matchableNumber(const QString& written)
{
    QString plain;
    for (const QChar c : written) {
        if (c.isDigit() && c.unicode() < 0x80)
            plain += c;
        else if (c == QLatin1Char('+') && plain.isEmpty())
            plain += c;
    }
    return plain;
}

} // namespace records
