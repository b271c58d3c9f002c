// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/os/status_notifier_adaptor.h"

#include "app/status_notifier_item.h"

#include <QDBusMetaType>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QtEndian>

namespace app {
namespace {

// Sizes given to hosts whose icons the picture does not offer itself.
const QList<QSize> kFallbackSizes = {{16, 16}, {22, 22}, {32, 32}};

// In ARGB32 a pixel is one 32-bit value, alpha in the top byte. Storing it big-endian gives the
// bytes in the order A, R, G, B on any machine: 0xFF102030 becomes FF 10 20 30.
SniPixmap toSniPixmap(const QImage& picture)
{
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    SniPixmap out;
    out.width = argb.width();
    out.height = argb.height();
    // Four bytes a pixel, so 22 by 22 takes 1936. The first factor is widened so that the product
    // is not computed in int.
    out.argb.resize(qsizetype(argb.width()) * argb.height() * 4);
    auto* target = reinterpret_cast<quint32*>(out.argb.data());
    for (int y = 0; y < argb.height(); ++y) {
        const auto* row = reinterpret_cast<const quint32*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            *target++ = qToBigEndian(row[x]);
    }
    return out;
}

// Gives one picture for each size the icon offers; a null icon gives an empty list.
SniPixmaps toSniPixmaps(const QIcon& icon)
{
    SniPixmaps out;
    if (icon.isNull())
        return out;
    // An icon can be drawable and still name no sizes, as a scalable one may.
    QList<QSize> sizes = icon.availableSizes();
    if (sizes.isEmpty())
        sizes = kFallbackSizes;
    for (const QSize& size : sizes) {
        // The pixmap may come out in another size than asked for; toSniPixmap takes width and
        // height from the picture itself.
        const QPixmap picture = icon.pixmap(size);
        if (!picture.isNull())
            out << toSniPixmap(picture.toImage());
    }
    return out;
}

} // namespace

// The order written here makes the D-Bus type (iiay). It must stay the same as in the reading
// operator and in the introspection text.
QDBusArgument& operator<<(QDBusArgument& out, const SniPixmap& pixmap)
{
    out.beginStructure();
    out << pixmap.width << pixmap.height << pixmap.argb;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, SniPixmap& pixmap)
{
    in.beginStructure();
    in >> pixmap.width >> pixmap.height >> pixmap.argb;
    in.endStructure();
    return in;
}

// Makes the type (sa(iiay)ss); the pictures in the middle go through the SniPixmap operator.
QDBusArgument& operator<<(QDBusArgument& out, const SniToolTip& toolTip)
{
    out.beginStructure();
    out << toolTip.iconName << toolTip.pixmaps << toolTip.title << toolTip.text;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, SniToolTip& toolTip)
{
    in.beginStructure();
    in >> toolTip.iconName >> toolTip.pixmaps >> toolTip.title >> toolTip.text;
    in.endStructure();
    return in;
}

StatusNotifierAdaptor::StatusNotifierAdaptor(StatusNotifierItem& item)
    : QDBusAbstractAdaptor(&item), m_item(item)
{
}

// The tooltip holds a list of pictures and the list holds single ones, so Qt D-Bus has to know all
// three types.
void StatusNotifierAdaptor::registerTypes()
{
    qDBusRegisterMetaType<SniPixmap>();
    qDBusRegisterMetaType<SniPixmaps>();
    qDBusRegisterMetaType<SniToolTip>();
}

QString StatusNotifierAdaptor::category() const
{
    return QStringLiteral("ApplicationStatus");
}

QString StatusNotifierAdaptor::id() const
{
    return QStringLiteral("quorvalis");
}

QString StatusNotifierAdaptor::title() const
{
    return m_item.title();
}

QString StatusNotifierAdaptor::status() const
{
    return QStringLiteral("Active");
}

QDBusObjectPath StatusNotifierAdaptor::menu() const
{
    // No exported menu: the host asks for ours through ContextMenu, and the program draws it.
    return QDBusObjectPath(QStringLiteral("/NO_DBUSMENU"));
}

SniPixmaps StatusNotifierAdaptor::iconPixmap() const
{
    // Converted anew at each read, so a host that reads after NewIcon gets the current icon.
    return toSniPixmaps(m_item.icon());
}

SniToolTip StatusNotifierAdaptor::toolTip() const
{
    // Only the title is filled; the icon name, pictures and text go out empty.
    SniToolTip tip;
    tip.title = m_item.toolTip();
    return tip;
}

// The host's calls are answered at once and carried out from the event loop: a host
// never waits for what they open.
void StatusNotifierAdaptor::ContextMenu(int x, int y)
{
    // The item is the context object: if it is destroyed before the event loop gets here, Qt drops
    // the call and the captured reference is never used.
    QMetaObject::invokeMethod(
        &m_item,
        [&item = m_item, x, y] {
            emit item.contextMenuRequested({x, y});
        },
        Qt::QueuedConnection);
}

void StatusNotifierAdaptor::Activate(int x, int y)
{
    QMetaObject::invokeMethod(
        &m_item,
        [&item = m_item, x, y] {
            emit item.activateRequested({x, y});
        },
        Qt::QueuedConnection);
}

void StatusNotifierAdaptor::SecondaryActivate(int x, int y)
{
    QMetaObject::invokeMethod(
        &m_item,
        [&item = m_item, x, y] {
            emit item.secondaryActivateRequested({x, y});
        },
        Qt::QueuedConnection);
}

void StatusNotifierAdaptor::Scroll(int, const QString&)
{
    // The wheel over the icon does nothing, as on every other tray.
}

} // namespace app
