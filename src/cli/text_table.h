// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>

namespace cli {

// The cell as shown: CR LF, LF and CR become "↵", a tab a blank, other control
// characters "·".
QString oneLineCell(const QString& cell);

// Rows as aligned columns for a terminal, written while they come in, so that memory stays
// small and the first rows show before the last are known: each column as wide as its
// widest cell, two blanks between columns, no trailing blanks; cells shown as oneLineCell
// shows them, so every row stays one line. The columns are measured on the header and the
// first kMeasuredRows rows. When more rows come, each column is also at least its least
// width (the most characters its cells can hold, when that is known), and a later cell
// wider than its column pushes only the rest of its own row.
class TableStream {
public:
    static constexpr qsizetype kMeasuredRows = 1000;

    TableStream(QTextStream& out, const QStringList& header,
                const QList<qsizetype>& leastWidths = {});
    TableStream(const TableStream&) = delete;
    TableStream& operator=(const TableStream&) = delete;

    void addRow(const QStringList& row);
    // Writes the rows laid out so far to the stream and flushes it.
    void flush();
    // Lays out the rows still held and flushes; call it once, after the last row.
    void finish();

private:
    void layOutHeld();
    void layOutRow(const QStringList& shown);

    QTextStream& m_out;
    QList<qsizetype> m_leastWidths;
    QList<qsizetype> m_widths;
    // The header and the rows measured so far, as shown; empty once they were written.
    QList<QStringList> m_held;
    bool m_measured = false;
    // Rows laid out and not yet written: the stream gets them a block at a time.
    QString m_text;
};

} // namespace cli
