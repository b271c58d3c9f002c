// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/inbox_watch.h"

#include "core/dispatcher.h"
#include "portal/connection.h"
#include "portal/seen_inbox.h"

namespace core {

InboxWatch::InboxWatch(Dispatcher& dispatcher, QObject* parent)
    : QObject(parent), m_dispatcher(dispatcher), m_connection(dispatcher.connection())
{
    m_timer.setTimerType(Qt::VeryCoarseTimer);
    connect(&m_timer, &QTimer::timeout, this, &InboxWatch::lookNow);
    connect(&m_connection, &portal::Connection::mailboxArrived, this,
            [this](portal::MailboxKind kind, const QString& pageText) {
                if (kind == portal::MailboxKind::Inbox)
                    onViewed(pageText);
            });
    // What came while the program was away is told at the log-in, not an interval later
    // (the dispatcher sends what is due first).
    connect(&m_connection, &portal::Connection::ready, this, [this](portal::Readiness why) {
        if (why == portal::Readiness::LoggedIn && m_minutes > 0)
            QTimer::singleShot(0, this, &InboxWatch::lookNow);
    });
}

void InboxWatch::setMinutes(int minutes)
{
    const bool wasOn = m_minutes > 0;
    m_minutes = minutes;
    if (minutes <= 0) {
        m_timer.stop();
        return;
    }
    m_timer.start(std::chrono::minutes(minutes));
    // Turned on, it looks at once: the user who asks to be told expects to hear now.
    if (!wasOn)
        (void)lookNow();
}

bool InboxWatch::lookNow()
{
    if (m_looking || m_viewing() || m_connection.credentials().email.isEmpty())
        return false;
    m_looking = true;
    m_dispatcher.askForLook(this, [this](const std::optional<QString>& page) { onLooked(page); });
    return true;
}

QList<portal::InboxMessage> InboxWatch::messagesOf(const QString& pageText) const
{
    const portal::PortalContract& contract = m_connection.contract();
    return portal::inboxMessages(pageText, contract.headerLines, contract.footerLines);
}

void InboxWatch::onLooked(const std::optional<QString>& pageText)
{
    m_looking = false;
    // The user looked meanwhile: the view has told what was there.
    if (!pageText || m_viewing())
        return;
    const QList<portal::InboxMessage> messages = messagesOf(*pageText);
    const portal::SeenInbox seen(m_connection.credentials().email);
    const QStringList prints = portal::seenFingerprints(messages);
    const std::optional<QStringList> before = seen.seenAmong(prints);
    // Kept before anything is told: should the notice crash the desktop, no restart tells
    // the same messages again.
    (void)seen.write(prints);
    if (!before)
        return;
    const QList<portal::InboxMessage> unseen = portal::unseenMessages(messages, *before);
    if (!unseen.isEmpty())
        emit messagesArrived(unseen);
}

void InboxWatch::onViewed(const QString& pageText)
{
    (void)portal::SeenInbox(m_connection.credentials().email)
        .write(portal::seenFingerprints(messagesOf(pageText)));
    emit inboxViewed();
}

} // namespace core
