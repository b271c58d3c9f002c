// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/status_notifier_item.h"

// Windows has its own notification area and no session bus: the item is never shown
// there, and the tray uses Qt's icon.

namespace app {

struct StatusNotifierItem::Bus {};

StatusNotifierItem::StatusNotifierItem(QObject* parent) : QObject(parent) {}

StatusNotifierItem::~StatusNotifierItem() = default;

bool StatusNotifierItem::hostPresent()
{
    return false;
}

void StatusNotifierItem::setTitle(const QString& title)
{
    m_title = title;
}

void StatusNotifierItem::setToolTip(const QString& text)
{
    m_toolTip = text;
}

void StatusNotifierItem::setIcon(const QIcon& icon)
{
    m_icon = icon;
}

void StatusNotifierItem::show()
{
    m_visible = true;
}

void StatusNotifierItem::hide()
{
    m_visible = false;
}

} // namespace app
