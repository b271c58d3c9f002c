// SPDX-License-Identifier: GPL-3.0-or-later
#include "instance/line_socket.h"

#include "platform/running_copy_place.h"

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QLocalSocket>

namespace instance {
namespace {

// Far more than any request or answer; a peer sending more without a line break is cut off.
constexpr qsizetype kLongestLine = 1 << 20;

} // namespace

// The socket becomes a child of this object and is destroyed with it, so it must be on the heap
// and the caller must not delete it afterwards.
LineSocket::LineSocket(QLocalSocket* socket, QObject* parent) : QObject(parent), m_socket(socket)
{
    m_socket->setParent(this);
    connect(m_socket, &QLocalSocket::readyRead, this, &LineSocket::readLines);
    connect(m_socket, &QLocalSocket::disconnected, this, &LineSocket::closed);
}

qintptr LineSocket::descriptor() const
{
    return m_socket->socketDescriptor();
}

void LineSocket::write(const QJsonObject& line)
{
    if (m_socket->state() != QLocalSocket::ConnectedState)
        return;
    // Compact JSON holds no raw line break, since one inside a string is written as an escape; the
    // added '\n' can therefore only mean the end of the object.
    m_socket->write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
    m_socket->flush();
}

void LineSocket::close()
{
    m_socket->disconnectFromServer();
}

void LineSocket::abort()
{
    m_socket->abort();
}

void LineSocket::readLines()
{
    // A read may end in the middle of a line; the unfinished tail stays in m_buffer until a later
    // read completes it.
    m_buffer += m_socket->readAll();
    qsizetype end;
    while ((end = m_buffer.indexOf('\n')) >= 0) {
        const QJsonDocument line = QJsonDocument::fromJson(m_buffer.left(end));
        m_buffer.remove(0, end + 1);
        // A line that is no JSON object says nothing: it is passed over.
        if (line.isObject())
            m_lines.push_back(line.object());
    }
    if (m_buffer.size() > kLongestLine) {
        m_buffer.clear();
        m_socket->abort();
        return;
    }
    // waitForReadyRead() emits readyRead, so this runs inside waitForLine() too; the line then
    // stays queued for that caller instead of going out as a signal.
    if (!m_waiting)
        deliver();
}

void LineSocket::deliver()
{
    while (!m_lines.empty()) {
        // Copied and taken off the queue before the signal, so a slot that leads back into this
        // object cannot meet the same line twice.
        const QJsonObject line = m_lines.front();
        m_lines.pop_front();
        emit lineArrived(line);
    }
}

std::optional<QJsonObject> LineSocket::waitForLine(int timeoutMs)
{
    m_waiting = true;
    const QDeadlineTimer deadline(timeoutMs);
    // One wake may bring only part of a line, so the loop goes on until a whole one is queued; the
    // single deadline covers all the rounds together.
    while (m_lines.empty() && m_socket->state() == QLocalSocket::ConnectedState &&
           !deadline.hasExpired())
        m_socket->waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    m_waiting = false;
    if (m_lines.empty())
        return std::nullopt;
    const QJsonObject line = m_lines.front();
    m_lines.pop_front();
    return line;
}

std::unique_ptr<LineSocket> connectToRunningCopy(int timeoutMs)
{
    const QString place = platform::runningCopySocket();
    if (place.isEmpty())
        return nullptr;
    auto* socket = new QLocalSocket;
    socket->connectToServer(place);
    if (!socket->waitForConnected(timeoutMs)) {
        delete socket;
        return nullptr;
    }
    return std::make_unique<LineSocket>(socket);
}

std::unique_ptr<LineSocket> findRunningCopy(int timeoutMs, QStringList* several)
{
    if (platform::displayIsSet())
        return connectToRunningCopy(timeoutMs);
    std::unique_ptr<LineSocket> found;
    QStringList displays;
    for (const platform::RunningCopyPlace& place : platform::runningCopyPlaces()) {
        auto* socket = new QLocalSocket;
        socket->connectToServer(place.socket);
        // A socket left by a copy that ended answers nobody.
        if (!socket->waitForConnected(timeoutMs)) {
            delete socket;
            continue;
        }
        displays << place.display;
        // The first copy that answers is kept; later ones only add their display, and the search
        // goes on so that the list is complete. The timeout applies to each place separately.
        if (found) {
            delete socket;
            continue;
        }
        found = std::make_unique<LineSocket>(socket);
    }
    if (displays.size() > 1) {
        if (several)
            *several = displays;
        // Leaving here also destroys the connection held in found.
        return nullptr;
    }
    return found;
}

} // namespace instance
