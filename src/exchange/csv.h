// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace exchange {

// How an export writes its cells: guarded against spreadsheets that run a cell as a
// formula (the default), or untouched for scripts that want the text as it is.
enum class CsvCells { Guarded, Raw };

// Whether a spreadsheet opening the file could take the cell for a formula: it begins with
// "=", "@", a tab or a carriage return, or with "+" or "-" followed by anything but a number
// (digits, blanks, "-", "(", ")", "." and ","), so "+15551234" and "-12.50" are safe.
bool readAsFormula(QStringView cell);

// The cell as a guarded export writes it: a leading "'" (the spreadsheets' mark for "text
// follows") before a cell read as a formula, and before a cell that already begins with
// such marks in front of "=", "+", "-", "@", a tab or a carriage return, so that
// unguardedCell gives every cell back exactly. Any other cell stays as it is.
QString guardedCell(const QString& cell);

// A cell read back from a file: one leading "'" in front of "=", "+", "-", "@", a tab, a
// carriage return or another such "'" is the export's guard (ours or another program's)
// and is dropped; any other text is returned as it is.
QString unguardedCell(const QString& cell);

// Appends one cell to a CSV line as RFC 4180 writes it: guarded as asked, then enclosed in
// double quotes with each quote doubled when it holds a comma, a double quote, CR or LF.
void appendCsvCell(QString& line, QStringView cell, CsvCells cells);

// One CSV line: the cells separated by commas, ended by CR LF.
QString csvLine(const QStringList& fields, CsvCells cells = CsvCells::Guarded);

struct CsvTable {
    QList<QStringList> rows;
    // The line each row begins on, counted from 1.
    QList<int> lines;
    // Empty when the text was read whole; otherwise what is wrong and on which line.
    QString error;
};

// Reads CSV text: quoted fields may hold separators, doubled quotes and line breaks; lines
// end in CR LF, LF or CR. Empty lines are skipped. A quote left open is an error.
CsvTable parseCsv(const QString& text, QChar separator = QLatin1Char(','));

// The separator a header line uses: ';' when it has semicolons and no comma, else ','.
QChar csvSeparatorOf(const QString& headerLine);

} // namespace exchange
