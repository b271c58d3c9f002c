// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace exchange {

// One card of a vCard file: its formatted name (FN, or the name its N spells when it has
// no FN) and each telephone number (TEL), in the order they appear.

struct VCardContact {
    QString name;
    QStringList numbers;
    // Which of the numbers is the first one typed a mobile (TYPE=CELL); -1 when none is.
    qsizetype mobile = -1;
    int line = 0; // where the card begins, counted from 1

    // The number the card is taken with: its first mobile number, else its first number;
    // empty when it has none.
    QString chosenNumber() const;
};

struct VCardBook {
    QList<VCardContact> cards;
    // Empty when the whole text is vCard 3.0 or 4.0; otherwise why it is not, with the line.
    QString error;
};

// Reads vCard 3.0 and 4.0 text: folded lines, property groups, parameters (quoted ones
// too), escaped text values and "tel:" URIs.
VCardBook parseVCards(const QString& text);

// Whether the text starts like a vCard (blank lines aside): BEGIN:VCARD in any letter case.
bool looksLikeVCard(const QString& text);

} // namespace exchange
