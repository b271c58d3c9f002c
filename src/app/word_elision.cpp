// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/word_elision.h"

#include <QFontMetrics>

namespace app {

QString elideAtWord(const QString& text, const QFontMetrics& metrics, int width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    const QString ellipsis(QChar(0x2026));
    for (qsizetype end = text.lastIndexOf(QLatin1Char(' ')); end > 0;
         end = text.lastIndexOf(QLatin1Char(' '), end - 1)) {
        // Trailing marks of the word (a comma, a semicolon) go with the cut.
        QString kept = text.left(end);
        while (!kept.isEmpty() && (kept.back().isPunct() || kept.back().isSpace()))
            kept.chop(1);
        if (!kept.isEmpty() && metrics.horizontalAdvance(kept + ellipsis) <= width)
            return kept + ellipsis;
    }
    return metrics.elidedText(text, Qt::ElideRight, width);
}

} // namespace app
