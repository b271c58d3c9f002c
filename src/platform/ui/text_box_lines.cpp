// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/text_box_lines.h"

#include <QTextLayout>
#include <QTextOption>

namespace platform {

// Splits the text at CR LF, lets a QTextLayout wrap each piece, and copies the ranges it finds out
// of the unaltered piece.
QStringList textBoxLines(const QString& text, const QFont& font, int width)
{
    QStringList pieces = text.split(QLatin1String("\r\n"));
    // Splitting yields at least one piece, so last() has one to read: "a\r\n" gives one line,
    // "a\r\n\r\n" two, empty text none.
    if (pieces.last().isEmpty()) // what follows a final break is not a line
        pieces.removeLast();

    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QStringList lines;
    for (const QString& piece : pieces) {
        if (piece.isEmpty()) {
            lines.append(QString());
            continue;
        }
        // Each replacement is one character for one, so positions in the measured copy also fit
        // the piece.
        QString measured = piece;
        measured.replace(QLatin1Char('\r'), QLatin1Char(' '))
            .replace(QLatin1Char('\n'), QLatin1Char(' '));
        QTextLayout layout(measured, font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // Setting the width lays the line out, so it must precede reading its length and
            // creating the next line.
            line.setLineWidth(width);
            lines.append(piece.mid(line.textStart(), line.textLength()));
        }
        layout.endLayout();
    }
    return lines;
}

} // namespace platform
