// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

namespace instance {
class LineSocket;
}

namespace core {

class Session;

// The inbox read for later starts of the program (`quorvalis inbox`), through the window's
// connection: one look, asked of the dispatcher, whose messages go to every start that asked
// meanwhile. A window that is not connected declines; a look that fails is told as failed.
// The window's own inbox watch is not told of these looks.
class RelayedInbox : public QObject {
    Q_OBJECT
public:
    explicit RelayedInbox(Session& session, QObject* parent = nullptr);

    void take(QPointer<instance::LineSocket> client);

private:
    void answerAll(const std::optional<QString>& pageText);

    Session& m_session;
    QList<QPointer<instance::LineSocket>> m_waiting;
};

} // namespace core
