// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/tray_icon.h"

#include "app/status_notifier_item.h"
#include "app/window_commands.h"

#include <QEvent>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <algorithm>

namespace app {
namespace {

// The icon's dark phase: nothing drawn, in each of the icon's sizes.
QIcon blankLike(const QIcon& icon)
{
    QList<QSize> sizes = icon.availableSizes();
    if (sizes.isEmpty())
        sizes = {{16, 16}, {22, 22}, {32, 32}};
    QIcon blank;
    for (const QSize& size : sizes) {
        QPixmap empty(size);
        empty.fill(Qt::transparent);
        blank.addPixmap(empty);
    }
    return blank;
}

// The icon with a mark for messages come: a red dot with a white rim in its lower right
// corner, a third of its size, in each of its sizes.
QIcon markedLike(const QIcon& icon)
{
    QList<QSize> sizes = icon.availableSizes();
    if (sizes.isEmpty())
        sizes = {{16, 16}, {22, 22}, {32, 32}};
    QIcon marked;
    for (const QSize& size : sizes) {
        QPixmap face = icon.pixmap(size);
        QPainter painter(&face);
        painter.setRenderHint(QPainter::Antialiasing);
        const int side = std::max(6, size.width() * 2 / 5);
        const QRect dot(size.width() - side, size.height() - side, side, side);
        painter.setPen(QPen(Qt::white, std::max(1, side / 6)));
        painter.setBrush(QColor(220, 0, 0));
        painter.drawEllipse(dot.adjusted(1, 1, -1, -1));
        painter.end();
        marked.addPixmap(face);
    }
    return marked;
}

} // namespace

TrayIcon::TrayIcon(const QIcon& icon, QWidget& window, QMenu& popup, TrayKind kind)
    : QObject(&window), m_icon(icon), m_window(window), m_popup(popup)
{
    connect(this, &TrayIcon::activated, this, &TrayIcon::onActivated);
    window.installEventFilter(this);
    // Never Qt's icon first where a StatusNotifierItem host is: see useQtIcon().
    setKind(kind);
}

TrayIcon::~TrayIcon() = default;

void TrayIcon::setKind(TrayKind kind)
{
    if (kind == TrayKind::StatusNotifier)
        useStatusNotifierItem();
    else
        useQtIcon();
}

void TrayIcon::useQtIcon()
{
    if (m_qtIcon != nullptr)
        return;
    delete m_item;
    m_item = nullptr;
    // Made only while no StatusNotifierItem host is on the bus: Qt decides at its first
    // icon whether its icons speak that protocol, and it must decide no (see TrayPresence).
    m_qtIcon = new QSystemTrayIcon(face(), this);
    m_qtIcon->setToolTip(tipText());
    // No setContextMenu: the platform would open it on other clicks as well.
    connect(m_qtIcon, &QSystemTrayIcon::activated, this, &TrayIcon::activated);
    connect(m_qtIcon, &QSystemTrayIcon::messageClicked, this, &TrayIcon::balloonClicked);
    m_qtIcon->setVisible(m_visible);
}

void TrayIcon::useStatusNotifierItem()
{
    if (m_item != nullptr)
        return;
    delete m_qtIcon;
    m_qtIcon = nullptr;
    m_item = new StatusNotifierItem(this);
    m_item->setTitle(tr("Quorvalis!"));
    m_item->setToolTip(tipText());
    m_item->setIcon(m_blinkShown ? face() : blankLike(m_icon));
    // A click where a double click is the platform's way elsewhere: no host sends one.
    connect(m_item, &StatusNotifierItem::activateRequested, this,
            [this] { toggleWindow(m_window); });
    connect(m_item, &StatusNotifierItem::contextMenuRequested, this,
            [this](const QPoint& at) { popupAtTrayPoint(m_popup, m_window, at); });
    // SecondaryActivate (the middle button) does nothing, as on every other tray.
    if (m_visible)
        m_item->show();
}

void TrayIcon::show()
{
    m_visible = true;
    if (m_qtIcon != nullptr)
        m_qtIcon->show();
    if (m_item != nullptr)
        m_item->show();
}

void TrayIcon::hide()
{
    m_visible = false;
    if (m_qtIcon != nullptr)
        m_qtIcon->hide();
    if (m_item != nullptr)
        m_item->hide();
}

void TrayIcon::setWaitingCount(int count)
{
    if (count == m_waiting)
        return;
    m_waiting = count;
    if (m_qtIcon != nullptr)
        m_qtIcon->setToolTip(tipText());
    if (m_item != nullptr)
        m_item->setToolTip(tipText());
}

QString TrayIcon::toolTip() const
{
    return m_qtIcon != nullptr ? m_qtIcon->toolTip() : m_item->toolTip();
}

bool TrayIcon::showBalloon(const QString& title, const QString& body)
{
    if (m_qtIcon == nullptr || !m_visible || !QSystemTrayIcon::isSystemTrayAvailable() ||
        !QSystemTrayIcon::supportsMessages())
        return false;
    m_qtIcon->showMessage(title, body, QSystemTrayIcon::Information);
    return true;
}

void TrayIcon::setBlinkShown(bool shown)
{
    if (shown == m_blinkShown)
        return;
    m_blinkShown = shown;
    if (m_item != nullptr)
        m_item->setIcon(shown ? face() : blankLike(m_icon));
}

void TrayIcon::setMessageMark(bool marked)
{
    if (marked == m_marked)
        return;
    m_marked = marked;
    m_markedIcon = marked ? markedLike(m_icon) : QIcon();
    if (m_qtIcon != nullptr) {
        m_qtIcon->setIcon(face());
        m_qtIcon->setToolTip(tipText());
    }
    if (m_item != nullptr) {
        m_item->setToolTip(tipText());
        if (m_blinkShown)
            m_item->setIcon(face());
    }
}

QIcon TrayIcon::face() const
{
    return m_marked ? m_markedIcon : m_icon;
}

QString TrayIcon::tipText() const
{
    const QString name =
        m_waiting > 0 ? tr("Quorvalis! \u2014 %n waiting", nullptr, m_waiting) : tr("Quorvalis!");
    return m_marked ? name + QLatin1Char('\n') + tr("Message received") : name;
}

bool TrayIcon::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_window && event->type() == QEvent::Close)
        hide();
    return QObject::eventFilter(watched, event);
}

void TrayIcon::onActivated(QSystemTrayIcon::ActivationReason reason)
{
    switch (reason) {
    case QSystemTrayIcon::Context:
        popupAtCursor(m_popup);
        break;
    case QSystemTrayIcon::DoubleClick:
        toggleWindow(m_window);
        break;
    default:
        // Single clicks (with a tray host, also the first half of every double click),
        // the middle button and the rest do nothing.
        break;
    }
}

} // namespace app
