// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/inbox_watch.h"

#include "portal/connection.h"
#include "portal/seen_inbox.h"

namespace core {

InboxWatch::InboxWatch(portal::Connection& connection, QObject* parent)
    : QObject(parent), m_connection(connection)
{
    m_timer.setTimerType(Qt::VeryCoarseTimer);
    connect(&m_timer, &QTimer::timeout, this, &InboxWatch::lookNow);
    connect(&m_connection, &portal::Connection::inboxLooked, this, &InboxWatch::onLooked);
    connect(&m_connection, &portal::Connection::mailboxArrived, this,
            [this](portal::MailboxKind kind, const QString& pageText) {
                if (kind == portal::MailboxKind::Inbox)
                    onViewed(pageText);
            });
    // A look that failed or timed out ends with the send form up again, and nothing else.
    connect(&m_connection, &portal::Connection::ready, this, [this](portal::Readiness why) {
        m_looking = false;
        // What came while the program was away is told at the log-in, not an interval
        // later. After the other listeners: a send waiting for the log-in goes first, and
        // this look is then skipped until the next interval.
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
    // Only while idle: lookAtInbox refuses during a log-in, a send or a mailbox view.
    m_looking = m_connection.lookAtInbox();
    return m_looking;
}

QList<portal::InboxMessage> InboxWatch::messagesOf(const QString& pageText) const
{
    const portal::PortalContract& contract = m_connection.contract();
    return portal::inboxMessages(pageText, contract.headerLines, contract.footerLines);
}

void InboxWatch::onLooked(const QString& pageText)
{
    // Only its own looks: another's (the command line's, through this window) keeps what
    // it finds to itself.
    if (!m_looking)
        return;
    const QList<portal::InboxMessage> messages = messagesOf(pageText);
    const portal::SeenInbox seen(m_connection.credentials().email);
    const std::optional<QStringList> before = seen.read();
    // Kept before anything is told: should the notice crash the desktop, no restart tells
    // the same messages again.
    (void)seen.write(portal::seenFingerprints(messages));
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
