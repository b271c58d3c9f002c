// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/text_table.h"

#include <algorithm>

namespace cli {
namespace {

bool shownAsItIs(const QString& cell)
{
    return std::none_of(cell.begin(), cell.end(),
                        [](QChar c) { return c.category() == QChar::Other_Control; });
}

QStringList shownCells(const QStringList& row)
{
    QStringList cells;
    cells.reserve(row.size());
    for (const QString& cell : row)
        cells << oneLineCell(cell);
    return cells;
}

void widen(QList<qsizetype>& widths, const QStringList& cells)
{
    // The number of columns is fixed by the header; cells beyond it are not measured.
    for (qsizetype i = 0; i < cells.size() && i < widths.size(); ++i)
        widths[i] = std::max(widths[i], cells.at(i).size());
}

// One row of shown cells, each but the last padded to its column's width, and a line
// break; no trailing blanks.
void appendAlignedLine(QString& text, const QStringList& cells, const QList<qsizetype>& widths)
{
    // `text` may already hold earlier rows. The trimming below stops here, so it can't reach into
    // them.
    const qsizetype start = text.size();
    for (qsizetype i = 0; i < widths.size(); ++i) {
        if (i > 0)
            text += QLatin1String("  ");
        // A short row counts as having empty cells at its end, and cells beyond the last column
        // are not written.
        const QString cell = i < cells.size() ? cells.at(i) : QString();
        text += cell;
        // A cell wider than its column gets no padding, so only the rest of its row shifts. With
        // widths 5 and 3, "Ann" and an empty cell first become "Ann" and four blanks, which the
        // trimming below removes.
        if (i + 1 < widths.size() && cell.size() < widths.at(i))
            text.resize(text.size() + widths.at(i) - cell.size(), QLatin1Char(' '));
    }
    qsizetype end = text.size();
    while (end > start && text.at(end - 1) == QLatin1Char(' '))
        --end;
    text.truncate(end);
    text += QLatin1Char('\n');
}

} // namespace

QString oneLineCell(const QString& cell)
{
    if (shownAsItIs(cell))
        return cell;
    QString out;
    out.reserve(cell.size());
    for (qsizetype i = 0; i < cell.size(); ++i) {
        const QChar c = cell.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // Steps over the LF of a CR LF, so the pair yields one sign and not two.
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

TableStream::TableStream(QTextStream& out, const QStringList& header,
                         const QList<qsizetype>& leastWidths)
    : m_out(out), m_leastWidths(leastWidths), m_widths(header.size(), 0)
{
    // The header is held as the first line, which is why addRow compares with kMeasuredRows + 1.
    m_held << header;
    widen(m_widths, header);
}

void TableStream::addRow(const QStringList& row)
{
    const QStringList shown = shownCells(row);
    // Once the widths are fixed, rows are no longer held but go straight into m_text.
    if (m_measured) {
        layOutRow(shown);
        return;
    }
    widen(m_widths, shown);
    m_held << shown;
    // First true at row 1001, when 1002 lines are held; that row has been measured too. The least
    // widths are applied only here, so a shorter table stays as narrow as its cells allow.
    if (m_held.size() > kMeasuredRows + 1) {
        for (qsizetype i = 0; i < m_leastWidths.size() && i < m_widths.size(); ++i)
            m_widths[i] = std::max(m_widths[i], m_leastWidths.at(i));
        layOutHeld();
    }
}

// Rows still held for measuring are not written by this; until the widths are fixed there is
// nothing in m_text.
void TableStream::flush()
{
    m_out << m_text;
    m_out.flush();
    m_text.resize(0);
}

void TableStream::finish()
{
    // Lays out a table that ended before the limit. After the limit m_held is empty and this adds
    // nothing.
    layOutHeld();
    flush();
}

void TableStream::layOutHeld()
{
    // From here on the widths must not change, or later rows would not line up with those already
    // laid out.
    m_measured = true;
    for (const QStringList& shown : std::as_const(m_held))
        layOutRow(shown);
    m_held.clear();
}

void TableStream::layOutRow(const QStringList& shown)
{
    appendAlignedLine(m_text, shown, m_widths);
}

} // namespace cli
