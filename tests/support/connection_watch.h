// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/connection_texts.h"
#include "portal/connection.h"
#include "portal/mailbox_cleaning.h"

#include <QList>
#include <QObject>
#include <QStringList>

namespace portal::testing {

// Watches a connection as the window does: the strip's two texts as one log line
// ("Status: ... | Instruction: ..."), "unlock" when the send form is up, and the outcomes
// and mailbox lines kept apart, so an end-to-end test reads what a user would have seen.
class ConnectionWatch : public QObject {
public:
    ConnectionWatch(const Connection& connection, QStringList& log) : m_log(log)
    {
        auto* texts = new app::StatusFollower(connection, this);
        connect(texts, &app::StatusFollower::changed, this, [this](const app::StatusTexts& t) {
            m_log << t.status + QStringLiteral(" | ") + t.instruction;
        });
        connect(&connection, &Connection::ready, this, [this] {
            m_log << QStringLiteral("unlock");
            ++readies;
        });
        connect(&connection, &Connection::loginEnded, this,
                [this](const LoginOutcome& outcome) { logins << outcome; });
        connect(&connection, &Connection::sendEnded, this,
                [this](const SendReport& report) { sends << report; });
        connect(&connection, &Connection::mailboxArrived, this,
                [this, &connection](MailboxKind, const QString& text) {
                    QStringList lines = text.split(QStringLiteral("\r\n"));
                    if (!lines.isEmpty() && lines.last().isEmpty())
                        lines.removeLast();
                    memoLines = cleanMailboxLines(lines, connection.contract().headerLines,
                                                  connection.contract().footerLines);
                    m_log << QStringLiteral("memo-lines %1").arg(memoLines.size());
                });
    }

    QList<LoginOutcome> logins;
    QList<SendReport> sends;
    QStringList memoLines;
    int readies = 0;

private:
    QStringList& m_log;
};

} // namespace portal::testing
