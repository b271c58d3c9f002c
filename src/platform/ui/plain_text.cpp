// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/plain_text.h"

#include <QLabel>
#include <QMessageBox>
#include <QTextDocument> // Qt::mightBeRichText

namespace platform {

QLabel* plainLabel(QLabel* label)
{
    label->setTextFormat(Qt::PlainText);
    return label;
}

void makePlain(QMessageBox& box)
{
    box.setTextFormat(Qt::PlainText);
}

QString plainToolTip(const QString& text)
{
    // Tool tips have no format of their own: they take a text for markup exactly when
    // this guess does, so only those need the escaping.
    if (!Qt::mightBeRichText(text))
        return text;
    QString escaped = text.toHtmlEscaped();
    escaped.replace(QLatin1String("\r\n"), QLatin1String("<br>"))
        .replace(QLatin1Char('\n'), QLatin1String("<br>"))
        .replace(QLatin1Char('\r'), QLatin1String("<br>"));
    return QStringLiteral("<qt><p style=\"white-space:pre-wrap\">") + escaped +
           QStringLiteral("</p></qt>");
}

} // namespace platform
