// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QString>

class QFontMetrics;
class QPainter;
class QPalette;
class QRect;

namespace app {

// Every item is as high as its 16-pixel bitmap box plus 3.
inline constexpr int kItemHeight = 19;

struct ItemFace {
    QString caption;
    QIcon bitmap;
    bool enabled = true;
    bool selected = false;
    bool separator = false;
    // A switch that is on: a tick over the picture's lower right corner.
    bool checked = false;
};

// Width of an item's standard face: bitmap box, gaps, caption, right margin.
int itemFaceWidth(const QFontMetrics& metrics, const QString& caption);

// The standard face of a menu item drawn in `face`: bitmap in a 16 x 16 box at the left
// (full colour even when disabled), the caption beside it, the selected item in the
// highlight colours with a raised edge around its bitmap box, a disabled caption engraved,
// a switched-on item ticked.
void drawItemFace(QPainter& painter, const QRect& face, const ItemFace& item,
                  const QPalette& palette);

} // namespace app
