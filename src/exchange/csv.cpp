#include "exchange/csv.h"

namespace exchange {
namespace {

bool needsQuotes(const QString& field)
{
    for (const QChar c : field) {
        if (c == QLatin1Char(',') || c == QLatin1Char('"') || c == QLatin1Char('\r') ||
            c == QLatin1Char('\n'))
            return true;
    }
    return false;
}

} // namespace

QString csvLine(const QStringList& fields)
{
    QString line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += QLatin1Char(',');
        const QString& field = fields.at(i);
        if (needsQuotes(field)) {
            line += QLatin1Char('"');
            line += QString(field).replace(QLatin1Char('"'), QLatin1String("\"\""));
            line += QLatin1Char('"');
        } else {
            line += field;
        }
    }
    line += QLatin1String("\r\n");
    return line;
}

CsvTable parseCsv(const QString& text, QChar separator)
{
    CsvTable table;
    QStringList row;
    QString field;
    bool quoted = false;
    // A quote seen inside a quoted field: either the first of a doubled pair or the end.
    bool quoteSeen = false;
    bool fieldStarted = false;
    int line = 1;
    int quoteLine = 0;

    const auto endField = [&] {
        row << field;
        field.clear();
        fieldStarted = false;
    };
    const auto endRow = [&] {
        endField();
        const bool blank = row.size() == 1 && row.constFirst().isEmpty();
        if (!blank)
            table.rows << row;
        row.clear();
    };

    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (quoteSeen) {
                quoteSeen = false;
                if (c == QLatin1Char('"')) {
                    field += c;
                    continue;
                }
                quoted = false; // the closing quote; c is read below as unquoted text
            } else {
                if (c == QLatin1Char('"'))
                    quoteSeen = true;
                else
                    field += c;
                if (c == QLatin1Char('\n') ||
                    (c == QLatin1Char('\r') &&
                     (i + 1 >= text.size() || text.at(i + 1) != QLatin1Char('\n'))))
                    ++line;
                continue;
            }
        }
        if (c == QLatin1Char('"') && !fieldStarted) {
            quoted = true;
            fieldStarted = true;
            quoteLine = line;
        } else if (c == separator) {
            endField();
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < text.size() &&
                text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            endRow();
            ++line;
        } else {
            // Text after a closing quote is kept as it stands, as spreadsheets do.
            field += c;
            fieldStarted = true;
        }
    }
    if (quoted && !quoteSeen) {
        table.error = QStringLiteral("line %1: a quoted field is not closed").arg(quoteLine);
        return table;
    }
    if (fieldStarted || !field.isEmpty() || !row.isEmpty())
        endRow();
    return table;
}

QChar csvSeparatorOf(const QString& headerLine)
{
    if (!headerLine.contains(QLatin1Char(',')) && headerLine.contains(QLatin1Char(';')))
        return QLatin1Char(';');
    return QLatin1Char(',');
}

} // namespace exchange
