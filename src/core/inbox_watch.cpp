// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/inbox_watch.h"

#include "core/dispatcher.h"
#include "portal/connection.h"

#include <utility>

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
        if (why == portal::Readiness::LoggedIn && m_pace.count() > 0)
            QTimer::singleShot(0, this, &InboxWatch::lookNow);
    });
}

void InboxWatch::setPace(std::chrono::seconds pace)
{
    const bool wasOn = m_pace.count() > 0;
    m_pace = pace.count() > 0 ? pace : std::chrono::seconds(0);
    if (m_pace.count() == 0) {
        m_timer.stop();
        return;
    }
    m_timer.start(m_pace);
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
    return portal::inboxMessages(pageText, m_connection.contract());
}

void InboxWatch::onLooked(const std::optional<QString>& pageText)
{
    m_looking = false;
    // The user looked meanwhile: the view has told what was there.
    if (!pageText || m_viewing())
        return;
    // Seen before anything is told: should the notice crash the desktop, no restart tells
    // the same messages again.
    const InboxTakenIn taken = takeIn(*pageText);
    if (taken.unseen && !taken.unseen->isEmpty())
        emit messagesArrived(*taken.unseen);
}

void InboxWatch::onViewed(const QString& pageText)
{
    (void)takeIn(pageText);
    emit inboxViewed();
}

InboxTakenIn InboxWatch::takeIn(const QString& pageText)
{
    const InboxTakenIn taken = takeInInbox(m_connection.credentials().email, messagesOf(pageText),
                                           QDateTime::currentDateTime(), m_keep());
    // Said once a run: a look every few minutes would say it again and again.
    if (taken.keepProblem.isEmpty())
        m_keepProblemTold = false;
    else if (!std::exchange(m_keepProblemTold, true))
        emit keepingFailed(taken.keepProblem);
    return taken;
}

} // namespace core
