// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextFragment>

namespace test {

// What a web page, a sender of an SMS or a portal may write to be read as markup: a link
// to a local file, a picture, bold and coloured words, an entity, markup after a line.
inline QStringList strangerMarkup()
{
    return {
        QStringLiteral("<a href=\"file:///etc/passwd\">CLICK</a>"),
        QStringLiteral("<b>BANK</b>: verify <a href=\"https://evil.example/\">here</a> "
                       "<img src=\"file:///tmp/x.png\">"),
        QStringLiteral("<!DOCTYPE html><p style=\"color:red\">red</p>"),
        QStringLiteral("<i>tom</i> &amp; <u>jerry</u>"),
        QStringLiteral("<qt>two\n<s>lines</s>   apart</qt>"),
    };
}

// A text as it shows in a place that takes it in `format` (AutoText: Qt's guess, as every
// tool tip makes it): the characters a person sees, and whether any of them is a link, a
// picture or formatted.
struct Shown {
    QString text;
    bool marked = false;
};

inline Shown shownAs(Qt::TextFormat format, const QString& text)
{
    QTextDocument document;
    if (format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text)))
        document.setHtml(text);
    else
        document.setPlainText(text);
    Shown shown{document.toPlainText(), false};
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat look = it.fragment().charFormat();
            shown.marked = shown.marked || look.isAnchor() || look.isImageFormat() ||
                           look.fontWeight() > QFont::Normal || look.fontItalic() ||
                           look.fontUnderline() || look.fontStrikeOut() ||
                           look.hasProperty(QTextFormat::ForegroundBrush);
        }
    }
    return shown;
}

} // namespace test
