// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/desktop_notices.h"

#include "platform/diagnostics.h"

namespace app {

QString noticeBodyMarkup(const QString& body)
{
    QString markup;
    markup.reserve(body.size());
    for (const QChar c : body) {
        if (c == QLatin1Char('&'))
            markup += QLatin1String("&amp;");
        else if (c == QLatin1Char('<'))
            markup += QLatin1String("&lt;");
        else if (c == QLatin1Char('>'))
            markup += QLatin1String("&gt;");
        else
            markup += c;
    }
    return markup;
}

DesktopNotices::DesktopNotices(QObject* parent) : QObject(parent)
{
    listenToService();
}

DesktopNotices::~DesktopNotices() = default;

void DesktopNotices::notify(const QString& title, const QString& body, const QString& replyTo)
{
    if (!m_enabled)
        return;
    askService(title, body, replyTo);
}

void DesktopNotices::useBalloon(const QString& title, const QString& body)
{
    if (m_balloon && m_balloon(title, body))
        return;
    qCDebug(lcDesktop) << "no notification service and no balloon: notice dropped";
}

void DesktopNotices::onActionInvoked(uint id, const QString& actionKey)
{
    if (!m_shown.contains(id))
        return;
    if (actionKey == QLatin1String("default") || actionKey == QLatin1String("show"))
        emit showRequested();
    else if (actionKey == QLatin1String("reply") && m_replyTo.contains(id))
        emit replyRequested(m_replyTo.value(id));
}

void DesktopNotices::onNotificationClosed(uint id, uint /*reason*/)
{
    // A closed notice can bring no further action, so both records of its id go together. Removing
    // an id that is not ours changes nothing, so no check is needed.
    m_shown.remove(id);
    m_replyTo.remove(id);
}

} // namespace app
