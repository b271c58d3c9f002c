#pragma once

#include "instance/messages.h"

#include <QLocalServer>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace instance {

class LineSocket;

// One running copy of the program per user and display. The first start listens on a
// local socket of the user's own (platform::runningCopySocket; refused to other users);
// a later start finds it and hands its request over instead of running a second copy. A
// lock file is held while a start looks for a running copy and begins listening, so two
// starts at the same moment end as one, and a socket left by a copy that ended is removed
// then, never blocking a start.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        First,       // this is the running copy now; requests of later starts come here
        AnotherRuns, // a copy runs already: hand the request to it
        Alone,       // no private place for the socket, or it cannot be used: run anyway
    };
    // A request of a send, with the connection to answer it on; the handler keeps it as
    // long as it answers (it goes when the other end closes).
    using SendHandler = std::function<void(QPointer<LineSocket> client, const Request& request)>;

    explicit SingleInstance(QObject* parent = nullptr);
    ~SingleInstance() override;

    Claim claim();
    // After Claim::AnotherRuns: the connection to the copy that runs.
    std::unique_ptr<LineSocket> takeRunningCopy();

    // What a request to show the window does.
    void setShowHandler(std::function<void()> show);
    // Who sends for a later start; until one is set, such a request is declined and the
    // start sends by itself.
    void setSendHandler(SendHandler send);
    // Answers an inbox request (the handler writes the answer and closes the client).
    void setInboxHandler(SendHandler inbox);

    // From a later start: asks the running copy to show its window; true once it said so.
    static bool askToShow(LineSocket& copy);

private:
    void takeConnection();
    void answer(QPointer<LineSocket> client, const QJsonObject& line);

    QLocalServer m_server;
    std::unique_ptr<LineSocket> m_runningCopy;
    std::function<void()> m_show;
    SendHandler m_send;
    SendHandler m_inbox;
};

} // namespace instance
