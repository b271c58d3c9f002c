// SPDX-License-Identifier: GPL-3.0-or-later
#include "instance/single_instance.h"

#include "platform/diagnostics.h"

// Complete here, for the member that owns one.
#include "instance/line_socket.h"

#include "platform/running_copy_place.h"

#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace instance {
namespace {

constexpr int kAnswerWaitMs = 5000;
// Between two looks while another start holds the lock.
constexpr int kRetryMs = 100;

} // namespace

SingleInstance::SingleInstance(QObject* parent) : QObject(parent)
{
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::takeConnection);
}

SingleInstance::~SingleInstance() = default;

SingleInstance::Claim SingleInstance::claim(int waitMs)
{
    const QString place = platform::runningCopySocket();
    const QString lockPath = platform::runningCopyLockFile();
    if (place.isEmpty() || lockPath.isEmpty())
        return Claim::Alone;
    auto lock = std::make_unique<QLockFile>(lockPath);
    // Only a lock whose process is gone is stale: the running copy holds it for hours.
    lock->setStaleLockTime(0);
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        // A lock left by a copy that crashed is taken over (its process is gone).
        if (lock->tryLock(0))
            break;
        // Someone holds it: a running copy, or a start about to become one.
        m_runningCopy = connectToRunningCopy(
            int(std::clamp<qint64>(deadline.remainingTime(), 1, kRunningCopyConnectWaitMs)));
        if (m_runningCopy) {
            qCDebug(lcInstance) << "another copy runs at" << place;
            return Claim::AnotherRuns;
        }
        if (deadline.hasExpired()) {
            // Busy, or still starting: its socket stays, and this start runs on its own.
            qCDebug(lcInstance) << "the copy holding the lock does not answer";
            return Claim::Alone;
        }
        QThread::msleep(kRetryMs);
    }
    // No copy runs: whatever socket is there was left by one that ended.
    QLocalServer::removeServer(place);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    const bool listening = m_server.listen(place);
    qCDebug(lcInstance) << (listening ? "listening at" : "cannot listen at") << place;
    if (!listening)
        return Claim::Alone;
    m_lock = std::move(lock);
    return Claim::First;
}

std::unique_ptr<LineSocket> SingleInstance::takeRunningCopy()
{
    return std::move(m_runningCopy);
}

void SingleInstance::setShowHandler(std::function<void()> show)
{
    m_show = std::move(show);
}

void SingleInstance::setInboxHandler(SendHandler inbox)
{
    m_inbox = std::move(inbox);
}

void SingleInstance::setSendHandler(SendHandler send)
{
    m_send = std::move(send);
}

void SingleInstance::setFillHandler(FillHandler fill)
{
    m_fill = std::move(fill);
    if (m_fill && m_pendingFill) {
        const Request pending = *std::exchange(m_pendingFill, std::nullopt);
        m_fill(pending.numbers.value(0), pending.messages.value(0));
    }
}

void SingleInstance::takeConnection()
{
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        // Each connection holds a descriptor: past the limit one is closed at once, so no
        // program can take the window's descriptors by connecting again and again.
        if (m_clients >= kMostClients) {
            qCDebug(lcInstance) << "too many connections: one refused";
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto* client = new LineSocket(socket, this);
        ++m_clients;
        connect(client, &QObject::destroyed, this, [this] { --m_clients; });
        connect(client, &LineSocket::closed, client, &QObject::deleteLater);
        // The socket's folder is the user's own; the peer is checked all the same.
        if (!platform::peerIsThisUser(client->descriptor())) {
            qCDebug(lcInstance) << "a peer of another user refused";
            client->close();
            continue;
        }
        QPointer<LineSocket> guarded(client);
        connect(client, &LineSocket::lineArrived, this,
                [this, guarded](const QJsonObject& line) { answer(guarded, line); });
        // A connection that says nothing is closed; one that asked keeps its connection
        // while its request is answered.
        QTimer::singleShot(kFirstLineMs, client, [this, guarded] {
            if (guarded && !m_answered.contains(guarded.data())) {
                qCDebug(lcInstance) << "no request within the time: connection closed";
                guarded->abort();
            }
        });
    }
}

void SingleInstance::answer(QPointer<LineSocket> client, const QJsonObject& line)
{
    if (!client)
        return;
    // One request a connection: whatever else comes is not read.
    disconnect(client, &LineSocket::lineArrived, this, nullptr);
    m_answered.insert(client.data());
    connect(client, &QObject::destroyed, this,
            [this, gone = client.data()] { m_answered.remove(gone); });
    const Request request = readRequest(line);
    qCDebug(lcInstance) << "request" << static_cast<int>(request.kind) << "from a later start";
    switch (request.kind) {
    case Request::Kind::Show:
        if (m_show)
            m_show();
        client->write(shownAnswer());
        client->close();
        return;
    case Request::Kind::Send:
        if (m_send)
            return m_send(client, request);
        client->write(declinedAnswer(QStringLiteral("the window is starting")));
        client->close();
        return;
    case Request::Kind::Fill:
        if (m_fill)
            m_fill(request.numbers.value(0), request.messages.value(0));
        else
            m_pendingFill = request;
        client->write(shownAnswer());
        client->close();
        return;
    case Request::Kind::Inbox:
        if (m_inbox)
            return m_inbox(client, request);
        client->write(declinedAnswer(QStringLiteral("the window is starting")));
        client->close();
        return;
    case Request::Kind::Places:
        client->write(m_waitingListPath.isEmpty()
                          ? declinedAnswer(QStringLiteral("the window is starting"))
                          : placesAnswer(m_waitingListPath));
        client->close();
        return;
    case Request::Kind::Unknown:
        break;
    }
    client->write(failedAnswer(QStringLiteral("not a request this program knows")));
    client->close();
}

bool SingleInstance::askToFill(LineSocket& copy, const QString& number, const QString& message)
{
    copy.write(fillRequest(number, message));
    const std::optional<QJsonObject> line = copy.waitForLine(kAnswerWaitMs);
    return line && readAnswer(*line).kind == Answer::Kind::Shown;
}

bool SingleInstance::askToShow(LineSocket& copy)
{
    copy.write(showRequest());
    const std::optional<QJsonObject> line = copy.waitForLine(kAnswerWaitMs);
    return line && readAnswer(*line).kind == Answer::Kind::Shown;
}

} // namespace instance
