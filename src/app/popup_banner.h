// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QPixmap>
#include <QRgb>

namespace app {

// The strip at the left of every popup item: the bar takes columns 0 to 28, columns 29
// and 30 keep the menu's background, and the item's own face starts at column 31.
inline constexpr int kItemExtraWidth = 31;
inline constexpr int kBarWidth = 29;

// Colour of row y of the bar of a menu T pixels high: blue at the top to green at the
// bottom, each component c1 + ((c2 - c1) * y) / T in integers, low 8 bits kept.
QRgb barRowColour(int y, int menuHeight);

// The whole bar of a menu `menuHeight` (T) pixels high, in the menu's item coordinates:
// the gradient on rows 0 to T, the product name written upward in yellow from
// (1, T - H - 7), and `picture` (H pixels high) at (0, T - H - 6). `dpi` sizes the font.
QImage paintBar(int menuHeight, const QPixmap& picture, int dpi);

} // namespace app
