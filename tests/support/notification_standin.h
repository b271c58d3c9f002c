// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A stand-in for the desktop's notification service (org.freedesktop.Notifications) on a
// private session bus of the test's own: it records every notice it is asked to show and
// can send back the user's choice of an action, as a notification daemon would.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QStringList>

#include <vector>

namespace test {

// A dbus-daemon of the test's own, made the process's session bus: construct it before
// anything asks for the session bus.
class PrivateSessionBus {
public:
    PrivateSessionBus()
    {
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"),
                        QStringLiteral("--print-address=1")});
        if (!m_daemon.waitForStarted(5000) || !m_daemon.waitForReadyRead(5000))
            return;
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
    }
    ~PrivateSessionBus()
    {
        m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    bool running() const { return !m_address.isEmpty(); }
    QString address() const { return m_address; }

private:
    QProcess m_daemon;
    QString m_address;
};

class NotificationStandIn : public QDBusVirtualObject {
public:
    struct Notice {
        uint id;
        QString summary;
        QString body;
        QStringList actions;
    };

    // Takes the service's name on the bus at `address` (a connection of its own, so that
    // the program's connection sees a peer, as with a real daemon).
    explicit NotificationStandIn(const QString& address)
        : m_bus(QDBusConnection::connectToBus(address, QStringLiteral("notification-standin")))
    {
        m_bus.registerVirtualObject(QString::fromLatin1(kPath), this);
        m_registered = m_bus.registerService(QStringLiteral("org.freedesktop.Notifications"));
    }
    ~NotificationStandIn() override
    {
        m_bus.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
        m_bus.unregisterObject(QString::fromLatin1(kPath));
        QDBusConnection::disconnectFromBus(QStringLiteral("notification-standin"));
    }

    bool registered() const { return m_registered; }
    const std::vector<Notice>& notices() const { return m_notices; }

    // The user chose `actionKey` on the notice `id`.
    void invoke(uint id, const QString& actionKey)
    {
        QDBusMessage signal =
            QDBusMessage::createSignal(QString::fromLatin1(kPath), QString::fromLatin1(kInterface),
                                       QStringLiteral("ActionInvoked"));
        signal << id << actionKey;
        m_bus.send(signal);
    }

    QString introspect(const QString& /*path*/) const override
    {
        return QStringLiteral(
            "<interface name=\"org.freedesktop.Notifications\">"
            "<method name=\"Notify\"><arg type=\"s\" direction=\"in\"/>"
            "<arg type=\"u\" direction=\"in\"/><arg type=\"s\" direction=\"in\"/>"
            "<arg type=\"s\" direction=\"in\"/><arg type=\"s\" direction=\"in\"/>"
            "<arg type=\"as\" direction=\"in\"/><arg type=\"a{sv}\" direction=\"in\"/>"
            "<arg type=\"i\" direction=\"in\"/><arg type=\"u\" direction=\"out\"/></method>"
            "<signal name=\"ActionInvoked\"><arg type=\"u\"/><arg type=\"s\"/></signal>"
            "<signal name=\"NotificationClosed\"><arg type=\"u\"/><arg type=\"u\"/></signal>"
            "</interface>");
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.member() != QLatin1String("Notify")) {
            connection.send(message.createErrorReply(QDBusError::UnknownMethod, message.member()));
            return true;
        }
        const QList<QVariant> args = message.arguments();
        if (args.size() != 8) {
            connection.send(message.createErrorReply(QDBusError::InvalidArgs, QString()));
            return true;
        }
        const uint id = ++m_lastId;
        m_notices.push_back({id, args[3].toString(), args[4].toString(), args[5].toStringList()});
        connection.send(message.createReply(QVariant::fromValue(id)));
        return true;
    }

private:
    static constexpr const char* kPath = "/org/freedesktop/Notifications";
    static constexpr const char* kInterface = "org.freedesktop.Notifications";

    QDBusConnection m_bus;
    bool m_registered = false;
    uint m_lastId = 0;
    std::vector<Notice> m_notices;
};

} // namespace test
