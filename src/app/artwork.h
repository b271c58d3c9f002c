// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

class QMenu;

namespace app {

// A bitmap drawn the way the menu draws its pictures: every pixel of the colour of its
// bottom-left pixel is see-through.
QPixmap withBottomLeftTransparent(const QPixmap& picture);

// The bitmap of a popup item, by the item's object name (showWindowAction ... exitAction);
// null when it has none.
QPixmap itemBitmap(const QString& itemName);

// Gives every action of `menu` whose objectName has a bitmap that bitmap as its icon.
void attachItemBitmaps(QMenu& menu);

// The banner picture at the foot of the popup's bar (a mobile phone, 27 x 27, 256 colours),
// its bottom-left colour (black) see-through.
QPixmap loadBannerPicture();

// The about box's dish aerial (32 x 32).
QPixmap aerialPicture();

} // namespace app
