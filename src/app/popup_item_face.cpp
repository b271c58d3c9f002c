// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/popup_item_face.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <QPolygon>
#include <QRect>

namespace app {
namespace {

// Measures and paints one menu item from the ItemFace it is given, keeping nothing between calls.
// drawItemFace() works from back to front: highlight, picture, tick, caption; a separator gets its
// groove and nothing else. itemFaceWidth() and the caption painting cut the shortcut off through
// the same helper, so a shortcut neither takes up width nor appears.
constexpr int kBoxSize = 16;
constexpr int kCaptionOffset = 26; // from the face's left edge
// The picture box covers columns 1 to 16 of the face and its raised edge 0 to 17, so the highlight
// leaves columns 18 and 19 free and starts 6 pixels before the caption.
constexpr int kHighlightOffset = 20;

QString withoutShortcut(const QString& caption)
{
    // Without a tab indexOf() gives -1, and left() with a negative length returns the whole
    // caption.
    return caption.left(caption.indexOf(QLatin1Char('\t')));
}

void drawCaption(QPainter& painter, const QRect& area, const QString& caption, const QColor& colour)
{
    painter.setPen(colour);
    painter.drawText(area,
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic | Qt::TextSingleLine,
                     caption);
}

void drawSeparator(QPainter& painter, const QRect& face, const QPalette& palette)
{
    // A dark line with a light one right below it reads as a groove: in a face with rows 0 to 18
    // they fall on rows 9 and 10.
    const int y = face.center().y();
    painter.setPen(palette.color(QPalette::Dark));
    painter.drawLine(face.left(), y, face.right(), y);
    painter.setPen(palette.color(QPalette::Light));
    painter.drawLine(face.left(), y + 1, face.right(), y + 1);
}

void drawBitmapBox(QPainter& painter, const QRect& box, const ItemFace& item,
                   const QPalette& palette)
{
    // Full colour whatever the state: a disabled item keeps its picture.
    const QPixmap picture = item.bitmap.pixmap(box.size(), QIcon::Normal, QIcon::Off);
    // Centring needs the size in painter units, not raw pixels: a 32-pixel picture with a device
    // pixel ratio of 2 counts as 16 and gets no offset, while one 12 units wide starts 2 in.
    const QSize shown = picture.deviceIndependentSize().toSize();
    painter.drawPixmap(box.left() + (box.width() - shown.width()) / 2,
                       box.top() + (box.height() - shown.height()) / 2, picture);
    if (item.selected) {
        // The edge runs one pixel outside the box, so it covers none of the picture. The dark
        // sides are drawn last and take the two corners they share with the light ones.
        const QRect edge = box.adjusted(-1, -1, 1, 1);
        painter.setPen(palette.color(QPalette::Light));
        painter.drawLine(edge.topLeft(), edge.topRight());
        painter.drawLine(edge.topLeft(), edge.bottomLeft());
        painter.setPen(palette.color(QPalette::Dark));
        painter.drawLine(edge.bottomLeft(), edge.bottomRight());
        painter.drawLine(edge.topRight(), edge.bottomRight());
    }
}

// Over the picture, so a switch keeps its picture whether it is on or off; a light rim keeps
// the tick readable on a dark picture.
void drawTick(QPainter& painter, const QRect& box)
{
    const QPolygon tick({QPoint(box.left() + 7, box.top() + 11),
                         QPoint(box.left() + 10, box.top() + 14),
                         QPoint(box.left() + 15, box.top() + 7)});
    // Saved and restored so that the antialiasing and the round pen do not carry over to the
    // caption drawn next.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(tick);
    painter.setPen(QPen(QColor(0, 128, 0), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(tick);
    painter.restore();
}

void drawItemCaption(QPainter& painter, const QRect& textArea, const ItemFace& item,
                     const QPalette& palette)
{
    const QString caption = withoutShortcut(item.caption);
    // Disabled is tested before selected, so a disabled item under the highlight still gets the
    // engraved colours.
    if (!item.enabled) {
        // Engraved: the highlight one pixel down and right, the shadow on top.
        drawCaption(painter, textArea.translated(1, 1), caption, palette.color(QPalette::Light));
        drawCaption(painter, textArea, caption, palette.color(QPalette::Dark));
    } else {
        drawCaption(
            painter, textArea, caption,
            palette.color(item.selected ? QPalette::HighlightedText : QPalette::WindowText));
    }
}

} // namespace

int itemFaceWidth(const QFontMetrics& metrics, const QString& caption)
{
    // A caption 60 pixels wide gives 16 + 15 + 60 + 7 = 98; drawn from column 26 it ends with 12
    // pixels to spare.
    return kBoxSize + 15 + metrics.horizontalAdvance(withoutShortcut(caption)) + 7;
}

void drawItemFace(QPainter& painter, const QRect& face, const ItemFace& item,
                  const QPalette& palette)
{
    painter.save();
    if (item.separator) {
        drawSeparator(painter, face, palette);
        painter.restore();
        return;
    }

    // In a face 19 pixels high the integer division gives (19 - 16) / 2 = 1: one free row above
    // the box and two below, enough for the raised edge.
    const QRect box(face.left() + 1, face.top() + (face.height() - kBoxSize) / 2, kBoxSize,
                    kBoxSize);
    const QRect textArea(face.left() + kCaptionOffset, face.top(), face.width() - kCaptionOffset,
                         face.height());

    // Filled before the caption, which it would otherwise paint over.
    if (item.selected) {
        painter.fillRect(QRect(face.left() + kHighlightOffset, face.top(),
                               face.width() - kHighlightOffset, face.height()),
                         palette.color(QPalette::Highlight));
    }
    if (!item.bitmap.isNull())
        drawBitmapBox(painter, box, item, palette);
    if (item.checked)
        drawTick(painter, box);
    drawItemCaption(painter, textArea, item, palette);
    painter.restore();
}

} // namespace app
