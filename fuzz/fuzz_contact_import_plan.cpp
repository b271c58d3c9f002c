// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary contacts through the import's plan. The input is lines of "name TAB number":
// those before a line "--" are the book, those after it the import; the first byte says
// whether long texts are cut. Whatever the plan adds can be stored, once.

#include "exchange/contact_import.h"
#include "exchange/single_byte_text.h"
#include "fuzz_support.h"

#include <QSet>
#include <QString>
#include <QStringList>

namespace {

// Turns fuzz bytes into two contact lists, runs the import's plan over them and checks the result.
// The counts are checked first, so that no entry goes missing; then each contact to be added is
// held to the field length, the character set, composed form and uniqueness.
constexpr qsizetype kFieldLength = 20;

exchange::ContactEntry entryOf(const QString& line)
{
    const qsizetype tab = line.indexOf(QLatin1Char('\t'));
    // A line without a tab still counts as an entry, with an empty number, so the plan meets
    // incomplete contacts too.
    if (tab < 0)
        return {line, QString()};
    // Only the first tab separates: "A TAB B TAB C" gives the name "A" and a number that still
    // holds a tab.
    return {line.left(tab), line.mid(tab + 1)};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const bool cut = (data[0] & 1) != 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1),
                                           static_cast<qsizetype>(size - 1));
    QList<exchange::ContactEntry> existing;
    QList<exchange::ContactEntry> entries;
    bool imported = false;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        // Only the first "--" switches lists; a later one becomes an import entry named "--" with
        // no number.
        if (line == QLatin1String("--") && !imported)
            imported = true;
        else
            (imported ? entries : existing) << entryOf(line);
    }

    const exchange::ContactPlan plan = exchange::planContacts(existing, entries, cut);
    // Cut entries are no fourth outcome: each is already counted in one of these three.
    fuzz::check(plan.toAdd.size() + plan.duplicates + plan.skipped == entries.size(),
                "every entry is added, a duplicate or skipped");
    fuzz::check(plan.reports.size() == plan.skipped + plan.cut, "one report per skip and per cut");
    fuzz::check(cut || plan.cut == 0, "nothing is cut unless asked");

    // Starts with the book and grows with each addition, so a repeat within the import is caught
    // as well.
    QSet<QPair<QString, QString>> known;
    for (const exchange::ContactEntry& entry : existing)
        known.insert({entry.name, entry.number});
    for (const exchange::ContactEntry& entry : plan.toAdd) {
        fuzz::check(!entry.name.isEmpty() && !entry.number.isEmpty(), "name and number given");
        fuzz::check(entry.name.size() <= kFieldLength && entry.number.size() <= kFieldLength,
                    "both fit their fields");
        fuzz::check(exchange::charactersOutsideSingleByteSet(entry.name + entry.number).isEmpty(),
                    "both fit the single-byte set");
        fuzz::check(entry.name == entry.name.normalized(QString::NormalizationForm_C) &&
                        entry.number == entry.number.normalized(QString::NormalizationForm_C),
                    "both are composed");
        fuzz::check(!known.contains({entry.name, entry.number}), "no contact is added twice");
        known.insert({entry.name, entry.number});
    }
    return 0;
}
