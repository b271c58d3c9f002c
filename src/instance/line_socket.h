// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QStringList>

#include <deque>
#include <memory>
#include <optional>

class QLocalSocket;

namespace instance {

// A connection between a start of the program and the running copy, carrying one JSON
// object a line.
class LineSocket : public QObject {
    Q_OBJECT
public:
    // Takes the connected socket over.
    explicit LineSocket(QLocalSocket* socket, QObject* parent = nullptr);

    void write(const QJsonObject& line);
    // Waits for the next line without an event loop (a start that has none running yet);
    // nothing when none came in time or the connection ended.
    std::optional<QJsonObject> waitForLine(int timeoutMs);
    // Ends the connection once what was written has gone.
    void close();
    // Ends the connection at once, whatever was still to go.
    void abort();
    // The socket's native descriptor, for a look at who is at the other end.
    qintptr descriptor() const;

signals:
    // A line came (not while waitForLine() waits for it).
    void lineArrived(const QJsonObject& line);
    // The connection ended.
    void closed();

private:
    void readLines();
    void deliver();

    QLocalSocket* m_socket;
    QByteArray m_buffer;
    std::deque<QJsonObject> m_lines;
    bool m_waiting = false;
};

// How long a later start waits for the running copy to take its connection: a running copy
// answers at once from its event loop; a socket left by one that ended refuses at once.
inline constexpr int kRunningCopyConnectWaitMs = 2000;

// The running copy for this user and this display, connected; nothing when none answers
// within `timeoutMs` (a socket left by a copy that ended answers nothing).
std::unique_ptr<LineSocket> connectToRunningCopy(int timeoutMs);

// The running copy for a start that may have no display. With a display set, that
// display's copy, as connectToRunningCopy. Without one, the one copy of the user's that
// answers, whatever its display; when several answer, none is chosen and `several` names
// their displays.
std::unique_ptr<LineSocket> findRunningCopy(int timeoutMs, QStringList* several);

} // namespace instance
