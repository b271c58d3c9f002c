#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

namespace exchange {

// One CSV line as RFC 4180 writes it: fields separated by commas, a field holding a comma,
// a double quote, CR or LF enclosed in double quotes with each quote doubled, and the line
// ended by CR LF.
QString csvLine(const QStringList& fields);

struct CsvTable {
    QList<QStringList> rows;
    // Empty when the text was read whole; otherwise what is wrong and on which line.
    QString error;
};

// Reads CSV text: quoted fields may hold separators, doubled quotes and line breaks; lines
// end in CR LF, LF or CR. Empty lines are skipped. A quote left open is an error.
CsvTable parseCsv(const QString& text, QChar separator = QLatin1Char(','));

// The separator a header line uses: ';' when it has semicolons and no comma, else ','.
QChar csvSeparatorOf(const QString& headerLine);

} // namespace exchange
