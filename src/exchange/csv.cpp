// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/csv.h"

#include <algorithm>

namespace exchange {
namespace {

bool needsQuotes(QStringView field)
{
    for (const QChar c : field) {
        if (c == QLatin1Char(',') || c == QLatin1Char('"') || c == QLatin1Char('\r') ||
            c == QLatin1Char('\n'))
            return true;
    }
    return false;
}

// The characters with which a spreadsheet may begin a formula.
bool isFormulaStart(QChar c)
{
    return c == QLatin1Char('=') || c == QLatin1Char('+') || c == QLatin1Char('-') ||
           c == QLatin1Char('@') || c == QLatin1Char('\t') || c == QLatin1Char('\r');
}

// What may follow a sign in a number: nothing in it names a cell or calls a function.
bool isNumberPart(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char(' ') ||
           c == QLatin1Char('-') || c == QLatin1Char('(') || c == QLatin1Char(')') ||
           c == QLatin1Char('.') || c == QLatin1Char(',');
}

// One or more "'" and then a formula start: what a reader takes for a guard.
bool startsWithGuardMarks(QStringView cell)
{
    qsizetype marks = 0;
    while (marks < cell.size() && cell.at(marks) == QLatin1Char('\''))
        ++marks;
    return marks > 0 && marks < cell.size() && isFormulaStart(cell.at(marks));
}

bool needsGuard(QStringView cell)
{
    return readAsFormula(cell) || startsWithGuardMarks(cell);
}

// Reads CSV text one character after the other: fields, rows and the line count.
class CsvReader {
public:
    CsvReader(const QString& text, QChar separator) : m_text(text), m_separator(separator) {}

    CsvTable read();

private:
    bool readQuoted(qsizetype at);
    void readUnquoted(qsizetype& at);
    void endField();
    void endRow();

    const QString& m_text;
    const QChar m_separator;
    CsvTable m_table;
    QStringList m_row;
    QString m_field;
    bool m_quoted = false;
    // A quote seen inside a quoted field: either the first of a doubled pair or the end.
    bool m_quoteSeen = false;
    bool m_fieldStarted = false;
    int m_line = 1;
    int m_quoteLine = 0;
    int m_rowLine = 1; // where the row being read began
};

CsvTable CsvReader::read()
{
    for (qsizetype i = 0; i < m_text.size(); ++i) {
        if (m_quoted && readQuoted(i))
            continue;
        readUnquoted(i);
    }
    if (m_quoted && !m_quoteSeen) {
        m_table.error = QStringLiteral("line %1: a quoted field is not closed").arg(m_quoteLine);
        return m_table;
    }
    if (m_fieldStarted || !m_field.isEmpty() || !m_row.isEmpty())
        endRow();
    return m_table;
}

// The character at at, inside a quoted field: false when the quote before it closed the
// field, so it is read as unquoted text.
bool CsvReader::readQuoted(qsizetype at)
{
    const QChar c = m_text.at(at);
    if (m_quoteSeen) {
        m_quoteSeen = false;
        if (c == QLatin1Char('"')) {
            m_field += c;
            return true;
        }
        m_quoted = false; // the closing quote
        return false;
    }
    if (c == QLatin1Char('"'))
        m_quoteSeen = true;
    else
        m_field += c;
    if (c == QLatin1Char('\n') ||
        (c == QLatin1Char('\r') &&
         (at + 1 >= m_text.size() || m_text.at(at + 1) != QLatin1Char('\n'))))
        ++m_line;
    return true;
}

// The character at at, outside quotes; a CR LF is read whole, at left on its LF.
void CsvReader::readUnquoted(qsizetype& at)
{
    const QChar c = m_text.at(at);
    if (c == QLatin1Char('"') && !m_fieldStarted) {
        m_quoted = true;
        m_fieldStarted = true;
        m_quoteLine = m_line;
    } else if (c == m_separator) {
        endField();
    } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
        if (c == QLatin1Char('\r') && at + 1 < m_text.size() &&
            m_text.at(at + 1) == QLatin1Char('\n'))
            ++at;
        endRow();
        ++m_line;
        m_rowLine = m_line;
    } else {
        // Text after a closing quote is kept as it stands, as spreadsheets do.
        m_field += c;
        m_fieldStarted = true;
    }
}

void CsvReader::endField()
{
    m_row << m_field;
    m_field.clear();
    m_fieldStarted = false;
}

void CsvReader::endRow()
{
    endField();
    const bool blank = m_row.size() == 1 && m_row.constFirst().isEmpty();
    if (!blank) {
        m_table.rows << m_row;
        m_table.lines << m_rowLine;
    }
    m_row.clear();
}

} // namespace

bool readAsFormula(QStringView cell)
{
    if (cell.isEmpty())
        return false;
    const QChar first = cell.front();
    if (first == QLatin1Char('+') || first == QLatin1Char('-')) {
        const QStringView rest = cell.mid(1);
        return !std::all_of(rest.begin(), rest.end(), isNumberPart);
    }
    return isFormulaStart(first);
}

QString guardedCell(const QString& cell)
{
    return needsGuard(cell) ? QLatin1Char('\'') + cell : cell;
}

QString unguardedCell(const QString& cell)
{
    return startsWithGuardMarks(cell) ? cell.mid(1) : cell;
}

void appendCsvCell(QString& line, QStringView cell, CsvCells cells)
{
    const bool quoted = needsQuotes(cell);
    if (quoted)
        line += QLatin1Char('"');
    if (cells == CsvCells::Guarded && needsGuard(cell))
        line += QLatin1Char('\'');
    if (!quoted) {
        line += cell;
    } else {
        // Each quote doubled; the text between quotes appended a run at a time.
        qsizetype from = 0;
        for (qsizetype quote = cell.indexOf(QLatin1Char('"')); quote >= 0;
             quote = cell.indexOf(QLatin1Char('"'), from)) {
            line += cell.sliced(from, quote + 1 - from);
            line += QLatin1Char('"');
            from = quote + 1;
        }
        line += cell.sliced(from);
        line += QLatin1Char('"');
    }
}

QString csvLine(const QStringList& fields, CsvCells cells)
{
    QString line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += QLatin1Char(',');
        appendCsvCell(line, fields.at(i), cells);
    }
    line += QLatin1String("\r\n");
    return line;
}

CsvTable parseCsv(const QString& text, QChar separator)
{
    return CsvReader(text, separator).read();
}

QChar csvSeparatorOf(const QString& headerLine)
{
    if (!headerLine.contains(QLatin1Char(',')) && headerLine.contains(QLatin1Char(';')))
        return QLatin1Char(';');
    return QLatin1Char(',');
}

} // namespace exchange
