// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/popup_menu_style.h"

#include "app/popup_banner.h"
#include "app/popup_item_face.h"

#include <QStyleOptionMenuItem>

namespace app {

namespace {
// Answers a menu's size questions: menu items get a size worked out from their caption, separators
// a fixed one, and a few metrics fixed values. Whatever is not handled here goes on to the base
// style.
constexpr int kSeparatorHeight = 9;
}

QSize PopupMenuStyle::sizeFromContents(ContentsType type, const QStyleOption* option,
                                       const QSize& size, const QWidget* widget) const
{
    if (type == CT_MenuItem) {
        // The cast gives null for an option of another kind, and the base style then sizes the
        // item.
        if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
            if (item->menuItemType == QStyleOptionMenuItem::Separator)
                return {kItemExtraWidth, kSeparatorHeight};
            // The width follows the caption in the item's own font; the `size` passed in plays no
            // part.
            return {itemFaceWidth(item->fontMetrics, item->text) + kItemExtraWidth, kItemHeight};
        }
    }
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

int PopupMenuStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                                const QWidget* widget) const
{
    switch (metric) {
    case PM_MenuPanelWidth:
        return kFrameWidth;
    case PM_MenuHMargin:
    case PM_MenuVMargin:
    case PM_MenuTearoffHeight:
        return 0;
    case PM_SmallIconSize:
        return 16;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

} // namespace app
