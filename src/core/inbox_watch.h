// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/inbox_take_in.h"
#include "platform/settings.h"
#include "portal/inbox_messages.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

namespace portal {
class Connection;
}

namespace core {
class Dispatcher;
}

namespace core {

// Looks at the portal's inbox every few minutes while the connection is idle (and once
// right after each log-in and when turned on), and tells the messages that came since the
// last look. What was seen is kept per account
// (SeenInbox), so a restart tells nothing already told; the first look for an account
// only learns what is there. What came is kept (takeInInbox) unless the user turned that
// off. A look is asked of the dispatcher, which makes it once nothing
// is to be sent; none is asked while the user views a mailbox; a failed one says nothing. The
// user's own view of the inbox counts as seeing everything in it.
class InboxWatch : public QObject {
    Q_OBJECT
public:
    // Its looks are asked of `dispatcher`, which makes them when nothing is to be sent.
    explicit InboxWatch(Dispatcher& dispatcher, QObject* parent = nullptr);

    // Time between looks; zero stops watching. Turned on, it looks now when it may.
    void setPace(std::chrono::seconds pace);
    void setMinutes(int minutes) { setPace(std::chrono::minutes(minutes)); }
    int minutes() const { return int(m_pace.count() / 60); }
    std::chrono::seconds pace() const { return m_pace; }
    // True while the user has a mailbox in view: no look then.
    void setUserViewing(std::function<bool()> viewing) { m_viewing = std::move(viewing); }
    // Whether the messages that came are kept (the KeepReceived setting by default).
    void setKeeping(std::function<bool()> keep) { m_keep = std::move(keep); }
    // A look in flight (its page, or its end, not come yet).
    bool looking() const { return m_looking; }

    // The timer's work, for tests that do not wait minutes: looks now when it may.
    bool lookNow();

signals:
    // Messages not seen before, oldest first; never empty.
    void messagesArrived(const QList<portal::InboxMessage>& messages);
    // The user's own view of the inbox came: everything in it is seen.
    void inboxViewed();
    // The messages that came could not be kept, in words for the user; once until they are
    // kept again.
    void keepingFailed(const QString& problem);

private:
    void onLooked(const std::optional<QString>& pageText);
    void onViewed(const QString& pageText);
    QList<portal::InboxMessage> messagesOf(const QString& pageText) const;
    InboxTakenIn takeIn(const QString& pageText);

    Dispatcher& m_dispatcher;
    portal::Connection& m_connection;
    QTimer m_timer;
    std::chrono::seconds m_pace{0};
    bool m_looking = false;
    std::function<bool()> m_viewing = [] { return false; };
    std::function<bool()> m_keep = [] { return platform::keepReceived(); };
    bool m_keepProblemTold = false;
};

} // namespace core
