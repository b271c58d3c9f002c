// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/status_notifier_item.h"

#include "app/os/status_notifier_adaptor.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

namespace app {
namespace {

// Puts the tray item on the session bus and makes it known to the desktop's watcher. Showing the
// item exports its object, claims a name of its own and registers that name; hiding gives name and
// object back. The visible flag keeps either step from running twice and decides whether a watcher
// that appears later is told. The setters store a value before they signal it, since the host
// answers the signal by reading the property.
const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString kItemPath = QStringLiteral("/StatusNotifierItem");
// A watcher that does not answer within this is taken as none.
constexpr int kAskTimeoutMs = 500;

QDBusMessage watcherCall(const QString& interface, const QString& method)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kWatcher, kWatcherPath, interface, method);
    // Never start a watcher by asking for one.
    call.setAutoStartService(false);
    return call;
}

// The process id keeps copies of the program apart, the counter the items within one: the first
// item of process 4321 is org.kde.StatusNotifierItem-4321-1.
QString nextServiceName()
{
    static int count = 0;
    return QStringLiteral("org.kde.StatusNotifierItem-%1-%2")
        .arg(QCoreApplication::applicationPid())
        .arg(++count);
}

} // namespace

struct StatusNotifierItem::Bus {
    // Only prepares: the adaptor is attached and the watcher's name observed, but no object or
    // name is on the bus before publish.
    explicit Bus(StatusNotifierItem& item)
        : adaptor(new StatusNotifierAdaptor(item)), serviceName(nextServiceName()),
          watcher(kWatcher, QDBusConnection::sessionBus(), QDBusServiceWatcher::WatchForOwnerChange)
    {
    }

    void publish(StatusNotifierItem& item)
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            return;
        // The object goes first and the watcher is told last, because a host may read the
        // properties as soon as it hears of the name.
        bus.registerObject(kItemPath, &item, QDBusConnection::ExportAdaptors);
        bus.registerService(serviceName);
        registerWithWatcher();
    }

    void withdraw()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            return;
        // The watcher drops the item when its name leaves the bus.
        bus.unregisterService(serviceName);
        bus.unregisterObject(kItemPath);
    }

    void registerWithWatcher() const
    {
        QDBusMessage call = watcherCall(kWatcher, QStringLiteral("RegisterStatusNotifierItem"));
        call << serviceName;
        // Sent without waiting for an answer, so a missing watcher goes unnoticed here; the
        // owner-change signal makes up for it when one appears.
        QDBusConnection::sessionBus().send(call);
    }

    StatusNotifierAdaptor* adaptor; // a child of the item
    QString serviceName;
    QDBusServiceWatcher watcher;
};

StatusNotifierItem::StatusNotifierItem(QObject* parent) : QObject(parent)
{
    // Comes before the adaptor is made, so that the types are known when its properties are first
    // read.
    StatusNotifierAdaptor::registerTypes();
    m_bus = std::make_unique<Bus>(*this);
    // A watcher that comes later (a panel started or restarted) learns of the item.
    connect(&m_bus->watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& newOwner) {
                // An empty new owner means the watcher has left, and there is nobody to register
                // with.
                if (m_visible && !newOwner.isEmpty())
                    m_bus->registerWithWatcher();
            });
}

StatusNotifierItem::~StatusNotifierItem()
{
    // Runs while m_bus still exists, so a shown item leaves the bus before its adaptor is gone.
    hide();
}

bool StatusNotifierItem::hostPresent()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage ask =
        watcherCall(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    ask << kWatcher << QStringLiteral("IsStatusNotifierHostRegistered");
    // Blocks the caller until the answer or the timeout; a timeout comes back as an error message
    // and so counts as no host.
    const QDBusMessage answer = bus.call(ask, QDBus::Block, kAskTimeoutMs);
    if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty())
        return false;
    // Properties.Get wraps its result in a D-Bus variant, which has to be opened before the bool
    // can be read.
    return answer.arguments().constFirst().value<QDBusVariant>().variant().toBool();
}

void StatusNotifierItem::setTitle(const QString& title)
{
    m_title = title;
    emit m_bus->adaptor->NewTitle();
}

void StatusNotifierItem::setToolTip(const QString& text)
{
    m_toolTip = text;
    emit m_bus->adaptor->NewToolTip();
}

void StatusNotifierItem::setIcon(const QIcon& icon)
{
    m_icon = icon;
    emit m_bus->adaptor->NewIcon();
}

void StatusNotifierItem::show()
{
    if (m_visible)
        return;
    m_visible = true;
    m_bus->publish(*this);
}

void StatusNotifierItem::hide()
{
    if (!m_visible)
        return;
    m_visible = false;
    m_bus->withdraw();
}

} // namespace app
