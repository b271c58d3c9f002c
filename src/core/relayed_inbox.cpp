// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/relayed_inbox.h"

#include "core/session.h"
#include "instance/line_socket.h"
#include "instance/messages.h"
#include "portal/connection.h"
#include "portal/inbox_messages.h"

#include <utility>

namespace core {

RelayedInbox::RelayedInbox(Session& session, QObject* parent) : QObject(parent), m_session(session)
{
}

void RelayedInbox::take(QPointer<instance::LineSocket> client)
{
    if (!client)
        return;
    const portal::Connection& connection = m_session.connection();
    // Nothing under way will end in a ready connection: the window is not connected.
    if (!connection.readyForSend() && !connection.busy()) {
        client->write(instance::declinedAnswer(QStringLiteral("the window is not connected")));
        client->close();
        return;
    }
    // Noted before the client is added: a list that already has clients means a look is asked for,
    // and this one shares its answer. Only the first client asks.
    const bool asked = !m_waiting.isEmpty();
    m_waiting << client;
    if (!asked) {
        m_session.dispatcher().askForLook(
            this, [this](const std::optional<QString>& page) { answerAll(page); });
    }
}

// Ends the look for all who wait, with one answer built once. The account and contract are read
// now, not when the clients asked. No page means the look failed.
void RelayedInbox::answerAll(const std::optional<QString>& pageText)
{
    const portal::Connection& connection = m_session.connection();
    QJsonObject answer;
    if (pageText) {
        answer = instance::inboxAnswer(connection.credentials().email,
                                       portal::inboxMessages(*pageText, connection.contract()));
    } else {
        answer = instance::failedAnswer(QStringLiteral("the inbox could not be read"));
    }
    // The list is emptied before anything is written, so a client taken during the loop starts a
    // new look and does not change the list being walked.
    for (const QPointer<instance::LineSocket>& client : std::exchange(m_waiting, {})) {
        // Null when the socket was destroyed while it waited.
        if (client) {
            client->write(answer);
            client->close();
        }
    }
}

} // namespace core
