#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace cli {

// Rows as aligned columns for a terminal: each column as wide as its widest cell, two
// blanks between columns, no trailing blanks. Line breaks and other control characters
// inside a cell are shown as one visible mark each, so every row stays one line.
QString alignedTable(const QStringList& header, const QList<QStringList>& rows);

// The cell as shown: CR LF, LF and CR become "↵", a tab a blank, other control
// characters "·".
QString oneLineCell(const QString& cell);

} // namespace cli
