// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

namespace exchange {

struct ContactEntry {
    QString name;
    QString number;
    // Where an imported entry was read ("line 4", "card 2 (line 9)"); empty otherwise.
    QString origin{};
};

struct ContactSource {
    QList<ContactEntry> entries;
    // Empty when the text was read; otherwise why it is neither kind of file.
    QString error;
};

// The entries of an address book: a vCard (one entry a card: its name and its first mobile
// TEL, else its first TEL) when
// the text starts with BEGIN:VCARD or the file is named *.vcf / *.vcard, otherwise CSV
// whose header names a name column and a number column. Names and numbers are trimmed, and
// a "'" that a guarded CSV export put before a formula start is dropped (unguardedCell).
ContactSource readContactSource(const QString& text, const QString& fileName);

// One entry the plan does not add as given: skipped for a problem, or (with cut) cut.
struct ContactReport {
    QString who; // the name, or the number when there is no name
    QString problem;
};

struct ContactPlan {
    QList<ContactEntry> toAdd; // as they will be stored
    QList<ContactReport> reports;
    int duplicates = 0; // same name and number as a contact already there or added before
    int skipped = 0;    // left out for a problem (each one reported)
    int cut = 0;        // added with a name or number cut to its field (each one reported)
};

// Which entries to add to a contact book that already holds existing. A control character
// in a name or number (an escape that would reach a terminal, a line break that would
// forge a report's line) skips every entry of its line or card, reported by its origin and
// not by its text. An entry with an empty name or number, with characters the book's single-byte
// set cannot hold, or with a number that is no phone number (checkPhoneNumber) is skipped; one
// longer than its field (20) is skipped unless cut is true, when it is cut. Texts are composed
// (NFC) before they are judged, numbers stored plain; numbers are compared plain when looking for
// duplicates.
ContactPlan planContacts(const QList<ContactEntry>& existing, const QList<ContactEntry>& entries,
                         bool cut);

} // namespace exchange
