// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary text as CSV: the reader, the writer that must read back through it (raw, and
// guarded with the guard dropped again) and the import that uses it.

#include "exchange/contact_import.h"
#include "exchange/csv.h"
#include "fuzz_support.h"

#include <QString>

namespace {

// Every row written again, read back: the same rows.
void checkRoundTrip(const QList<QStringList>& rows, exchange::CsvCells cells)
{
    QString written;
    // Nothing is put between the rows here, so each csvLine() result has to bring its own line
    // end; without it two rows would read back as one.
    for (const QStringList& row : rows)
        written += exchange::csvLine(row, cells);
    // Read with the default separator, whichever one split the rows first: from a,b;c split at the
    // semicolon, the cell a,b has to come back with its comma.
    const exchange::CsvTable again = exchange::parseCsv(written);
    fuzz::check(again.error.isEmpty(), "what the writer writes can be read");
    fuzz::check(again.rows.size() == rows.size(), "every row written is read back");
    for (qsizetype r = 0; r < rows.size() && r < again.rows.size(); ++r) {
        // A copy, because the guard is dropped from it for the comparison while the formula check
        // below needs the cells still guarded.
        QStringList read = again.rows.at(r);
        if (cells == exchange::CsvCells::Guarded) {
            for (QString& cell : read)
                cell = exchange::unguardedCell(cell);
        }
        fuzz::check(read == rows.at(r), "a row reads back as it was written");
        for (const QString& cell : again.rows.at(r))
            fuzz::check(cells == exchange::CsvCells::Raw || !exchange::readAsFormula(cell),
                        "no guarded cell reads as a formula");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Bytes that are no valid UTF-8 become replacement characters, so the reader is given any
    // input at all as text.
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const QChar separator : {QLatin1Char(','), QLatin1Char(';')}) {
        const exchange::CsvTable table = exchange::parseCsv(text, separator);
        // A refusal ends the work for this separator only; the other one and the import below
        // still get the text.
        if (!table.error.isEmpty()) {
            fuzz::check(table.error.startsWith(QLatin1String("line ")), "an error names its line");
            continue;
        }
        for (const QStringList& row : table.rows)
            fuzz::check(!(row.size() == 1 && row.constFirst().isEmpty()), "a blank line is no row");
        checkRoundTrip(table.rows, exchange::CsvCells::Raw);
        checkRoundTrip(table.rows, exchange::CsvCells::Guarded);
    }
    (void)exchange::csvSeparatorOf(text.left(text.indexOf(QLatin1Char('\n'))));

    const exchange::ContactSource source =
        exchange::readContactSource(text, QStringLiteral("book.csv"));
    for (const exchange::ContactEntry& entry : source.entries) {
        // Either field may be empty, but not both.
        fuzz::check(!entry.name.isEmpty() || !entry.number.isEmpty(),
                    "a row without name and number is no entry");
        fuzz::check(entry.name == entry.name.trimmed() && entry.number == entry.number.trimmed(),
                    "entries are trimmed");
    }
    return 0;
}
