// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/popup_menu.h"

#include "app/artwork.h"
#include "app/popup_banner.h"
#include "app/popup_item_face.h"
#include "app/popup_menu_style.h"

#include <QPaintEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <qdrawutil.h>

#include <algorithm>

namespace app {

namespace {
constexpr int kUnrollMilliseconds = 150;
}

DrawnPopupMenu::DrawnPopupMenu(QWidget* parent)
    : QMenu(parent), m_unroll(new QVariantAnimation(this))
{
    // The widget keeps only a guarded pointer to its style; as a child the style lives
    // exactly as long as the menu.
    auto* style = new PopupMenuStyle;
    style->setParent(this);
    setStyle(style);

    m_unroll->setDuration(kUnrollMilliseconds);
    connect(m_unroll, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { revealUpTo(value.toInt()); });
    connect(m_unroll, &QVariantAnimation::finished, this, [this] { clearMask(); });
    // An item run without a click (a screen reader's press) closes the menu as a click
    // does; a click has closed it already.
    connect(this, &QMenu::triggered, this, &QMenu::hide);
}

void DrawnPopupMenu::revealUpTo(int width)
{
    if (width >= this->width())
        clearMask();
    else
        setMask(QRegion(0, 0, std::max(width, 1), height()));
}

void DrawnPopupMenu::setBannerPicture(const QPixmap& picture)
{
    m_bannerPicture = withBottomLeftTransparent(picture);
}

QPoint DrawnPopupMenu::itemOrigin() const
{
    for (QAction* action : actions()) {
        const QRect item = actionGeometry(action);
        if (!item.isEmpty())
            return item.topLeft();
    }
    return {PopupMenuStyle::kFrameWidth, PopupMenuStyle::kFrameWidth};
}

int DrawnPopupMenu::measureItems() const
{
    // The first item restarts the total, so every showing gets the same height.
    int total = 0;
    for (QAction* action : actions())
        total += actionGeometry(action).height();
    return total;
}

void DrawnPopupMenu::showEvent(QShowEvent* event)
{
    QMenu::showEvent(event);
    m_menuHeight = measureItems();
    m_bar = paintBar(m_menuHeight, m_bannerPicture, logicalDpiY());

    m_unroll->stop();
    m_unroll->setStartValue(1);
    m_unroll->setEndValue(width());
    m_unroll->start();
}

void DrawnPopupMenu::hideEvent(QHideEvent* event)
{
    m_unroll->stop();
    clearMask();
    QMenu::hideEvent(event);
}

void DrawnPopupMenu::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setClipRegion(event->region());
    const QPalette& colours = palette();
    painter.fillRect(rect(), colours.color(QPalette::Window));
    qDrawWinPanel(&painter, rect(), colours, false);

    for (QAction* action : actions()) {
        const QRect item = actionGeometry(action);
        if (item.isEmpty() || !event->region().intersects(item))
            continue;
        ItemFace face;
        face.caption = action->text();
        face.bitmap = action->icon();
        face.enabled = action->isEnabled();
        face.selected = action == activeAction();
        face.separator = action->isSeparator();
        // Read at each paint, so the tick is the setting's whenever the menu opens.
        face.checked = action->isCheckable() && action->isChecked();
        drawItemFace(painter, item.adjusted(kItemExtraWidth, 0, 0, 0), face, colours);
    }

    if (!m_bar.isNull())
        painter.drawImage(itemOrigin(), m_bar);
}

} // namespace app
