// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/relayed_inbox.h"

#include "app/main_strip.h"
#include "instance/line_socket.h"
#include "instance/messages.h"
#include "portal/connection.h"
#include "portal/inbox_messages.h"

namespace app {

// Serves inbox requests from other starts by sharing one look among them. take() queues a client,
// lookWhenIdle() starts a look if none is open, and the connection's signals end it through
// answerAll() or failAll(), which empty the queue. The order of signals matters: inboxLooked must
// come before ready, since a ready that finds m_looking still set counts as a failure.
RelayedInbox::RelayedInbox(MainStrip& strip, QObject* parent) : QObject(parent), m_strip(strip)
{
    portal::Connection& connection = strip.connection();
    connect(&connection, &portal::Connection::inboxLooked, this, [this](const QString& page) {
        // A look that was not started here leaves the queue alone.
        if (m_looking)
            answerAll(page);
    });
    connect(&connection, &portal::Connection::ready, this, [this] {
        // Ready with the look still open: it failed or timed out.
        if (m_looking)
            return failAll();
        // Picks up clients that were queued while the connection was busy.
        lookWhenIdle();
    });
}

void RelayedInbox::take(QPointer<instance::LineSocket> client)
{
    if (!client)
        return;
    const portal::Connection& connection = m_strip.connection();
    // Nothing under way will end in a ready connection: the window is not connected.
    if (!connection.readyForSend() && !connection.busy()) {
        client->write(instance::declinedAnswer(QStringLiteral("the window is not connected")));
        client->close();
        return;
    }
    // A client that comes during an open look joins the queue and gets that look's answer.
    m_waiting << client;
    lookWhenIdle();
}

void RelayedInbox::lookWhenIdle()
{
    // One look at a time: a second would share the single m_looking flag.
    if (m_looking || m_waiting.isEmpty())
        return;
    // Busy now: the look goes at the next ready.
    m_looking = m_strip.connection().lookAtInbox();
}

void RelayedInbox::answerAll(const QString& pageText)
{
    m_looking = false;
    const portal::Connection& connection = m_strip.connection();
    QList<QStringList> messages;
    for (const portal::InboxMessage& message : portal::inboxMessages(
             pageText, connection.contract().headerLines, connection.contract().footerLines))
        messages << message.lines;
    const QJsonObject answer = instance::inboxAnswer(connection.credentials().email, messages);
    // The queue is emptied before the first write, so a client taken meanwhile lands in a fresh
    // list and waits for the next look.
    for (const QPointer<instance::LineSocket>& client : std::exchange(m_waiting, {})) {
        if (client) {
            client->write(answer);
            client->close();
        }
    }
}

void RelayedInbox::failAll()
{
    m_looking = false;
    for (const QPointer<instance::LineSocket>& client : std::exchange(m_waiting, {})) {
        if (client) {
            client->write(instance::failedAnswer(QStringLiteral("the inbox could not be read")));
            client->close();
        }
    }
}

} // namespace app
