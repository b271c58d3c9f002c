// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exchange/contact_import.h"

#include <QList>
#include <QString>

#include <optional>

namespace cli {

// A phone number as contacts are told apart by it: plain where it reads as a phone number
// ("+1 (555) 010-2233" and "+15550102233" are one number), else as written, so that a
// book's "ext. 12" still equals itself.
QString comparableNumber(const QString& written);

// What a name (and a number) picks from the contact book.
struct ContactMatch {
    // The places in the book of the contact's records, in file order: several where the
    // book holds the contact more than once. Empty when no contact has the name, and when
    // the name is ambiguous.
    QList<qsizetype> places;
    // Set when contacts with different numbers share the name, naming each:
    // "2 contacts are named 'ann': 'Ann' +1 555 0100, 'ann' +15550101".
    QString ambiguity;
};

// The contact of `name` in the book: the contacts named exactly so, else those named so in
// any letter case; with a number, only those with that number. A name is never a guess
// between two numbers.
ContactMatch findContact(const QList<exchange::ContactEntry>& book, const QString& name,
                         const std::optional<QString>& number = std::nullopt);

} // namespace cli
