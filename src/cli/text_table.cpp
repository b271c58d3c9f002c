#include "cli/text_table.h"

#include <algorithm>

namespace cli {

QString oneLineCell(const QString& cell)
{
    QString out;
    out.reserve(cell.size());
    for (qsizetype i = 0; i < cell.size(); ++i) {
        const QChar c = cell.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < cell.size() &&
                cell.at(i + 1) == QLatin1Char('\n'))
                ++i;
            out += QChar(0x21B5);
        } else if (c == QLatin1Char('\t')) {
            out += QLatin1Char(' ');
        } else if (c.category() == QChar::Other_Control) {
            out += QChar(0x00B7);
        } else {
            out += c;
        }
    }
    return out;
}

QString alignedTable(const QStringList& header, const QList<QStringList>& rows)
{
    QList<QStringList> shown;
    shown.reserve(rows.size() + 1);
    shown << header;
    for (const QStringList& row : rows) {
        QStringList cells;
        for (const QString& cell : row)
            cells << oneLineCell(cell);
        shown << cells;
    }

    QList<qsizetype> widths(header.size(), 0);
    for (const QStringList& row : shown) {
        for (qsizetype i = 0; i < row.size() && i < widths.size(); ++i)
            widths[i] = std::max(widths[i], row.at(i).size());
    }

    QString text;
    for (const QStringList& row : shown) {
        QString line;
        for (qsizetype i = 0; i < widths.size(); ++i) {
            const QString cell = i < row.size() ? row.at(i) : QString();
            if (i > 0)
                line += QLatin1String("  ");
            line += i + 1 < widths.size() ? cell.leftJustified(widths[i]) : cell;
        }
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        text += line;
        text += QLatin1Char('\n');
    }
    return text;
}

} // namespace cli
