#include "instance/single_instance.h"

#include "platform/diagnostics.h"

// Complete here, for the member that owns one.
#include "instance/line_socket.h"

#include "platform/running_copy_place.h"

#include <QLocalSocket>
#include <QLockFile>

#include <utility>

namespace instance {
namespace {

// A start waits this long for another that is looking for a running copy at the same moment.
constexpr int kLockWaitMs = 10000;
// A running copy answers at once from its event loop; a socket left by one that ended
// refuses at once.
constexpr int kConnectWaitMs = 2000;
constexpr int kAnswerWaitMs = 5000;

} // namespace

SingleInstance::SingleInstance(QObject* parent) : QObject(parent)
{
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::takeConnection);
}

SingleInstance::~SingleInstance() = default;

SingleInstance::Claim SingleInstance::claim()
{
    const QString place = platform::runningCopySocket();
    const QString lockPath = platform::runningCopyLockFile();
    if (place.isEmpty() || lockPath.isEmpty())
        return Claim::Alone;
    QLockFile lock(lockPath);
    // A lock left by a start that crashed is taken over (its process is gone).
    if (!lock.tryLock(kLockWaitMs))
        return Claim::Alone;
    m_runningCopy = connectToRunningCopy(kConnectWaitMs);
    if (m_runningCopy) {
        qCDebug(lcInstance) << "another copy runs at" << place;
        return Claim::AnotherRuns;
    }
    // Nobody answers: whatever socket is there was left by a copy that ended.
    QLocalServer::removeServer(place);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    const bool listening = m_server.listen(place);
    qCDebug(lcInstance) << (listening ? "listening at" : "cannot listen at") << place;
    return listening ? Claim::First : Claim::Alone;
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

void SingleInstance::takeConnection()
{
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        auto* client = new LineSocket(socket, this);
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
    }
}

void SingleInstance::answer(QPointer<LineSocket> client, const QJsonObject& line)
{
    if (!client)
        return;
    // One request a connection: whatever else comes is not read.
    disconnect(client, &LineSocket::lineArrived, this, nullptr);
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
    case Request::Kind::Inbox:
        if (m_inbox)
            return m_inbox(client, request);
        client->write(declinedAnswer(QStringLiteral("the window is starting")));
        client->close();
        return;
    case Request::Kind::Unknown:
        break;
    }
    client->write(failedAnswer(QStringLiteral("not a request this program knows")));
    client->close();
}

bool SingleInstance::askToShow(LineSocket& copy)
{
    copy.write(showRequest());
    const std::optional<QJsonObject> line = copy.waitForLine(kAnswerWaitMs);
    return line && readAnswer(*line).kind == Answer::Kind::Shown;
}

} // namespace instance
