// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/desktop_notices.h"

#include "platform/diagnostics.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace app {
namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
// The desktop file's name, by which the desktop finds the program's icon and name.
const QString kDesktopEntry = QStringLiteral("quorvalis");
// A service that has not answered by then is taken as none: the balloon stands in.
constexpr int kAnswerTimeoutMs = 3000;

} // namespace

void DesktopNotices::listenToService()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                SLOT(onActionInvoked(uint, QString)));
    bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                SLOT(onNotificationClosed(uint, uint)));
}

void DesktopNotices::askService(const QString& title, const QString& body, const QString& replyTo)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        useBalloon(title, body);
        return;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    // "default" is a click on the notice itself; "show" its button.
    QStringList actions{QStringLiteral("default"), tr("Show"), QStringLiteral("show"), tr("Show")};
    // "reply" opens the conversation with the sender, its reply field ready.
    if (!replyTo.isEmpty())
        actions << QStringLiteral("reply") << tr("Reply");
    const QVariantMap hints{{QStringLiteral("desktop-entry"), kDesktopEntry}};
    // Every notice's body passes here: what an SMS or the portal wrote stays text. The
    // balloon below gets the text itself, which it shows plain.
    call << tr("Quorvalis!") << uint(0) << QStringLiteral("quorvalis") << title
         << noticeBodyMarkup(body) << actions << hints << int(-1);
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kAnswerTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, title, body, replyTo](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                const QDBusPendingReply<uint> reply = *finished;
                if (reply.isError()) {
                    qCDebug(lcDesktop) << "notification service:" << reply.error().name();
                    useBalloon(title, body);
                    return;
                }
                m_shown.insert(reply.value());
                if (!replyTo.isEmpty())
                    m_replyTo.insert(reply.value(), replyTo);
            });
}

} // namespace app
