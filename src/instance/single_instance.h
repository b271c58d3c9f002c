// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "instance/messages.h"

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>

namespace instance {

class LineSocket;

// One running copy of the program per user and display. The first start listens on a
// local socket of the user's own (platform::runningCopySocket; refused to other users);
// a later start finds it and hands its request over instead of running a second copy. The
// running copy holds a lock file for its whole life: a later start that can take the lock
// knows no copy runs, and only then removes a socket left by one that ended; one that
// cannot take it never removes the socket (a copy too busy to answer is never taken over).
// Any program of the user's can connect: a connection that says no whole line within
// kFirstLineMs is closed, and at most kMostClients are served at once.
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
    // What an sms: link of a later start puts into the strip.
    using FillHandler = std::function<void(const QString& number, const QString& message)>;

    explicit SingleInstance(QObject* parent = nullptr);
    ~SingleInstance() override;

    static constexpr int kFirstLineMs = 5000;
    static constexpr int kMostClients = 16;
    // How long a start looks for a copy that holds the lock before it runs alone.
    static constexpr int kClaimWaitMs = 10000;

    Claim claim(int waitMs = kClaimWaitMs);
    // After Claim::AnotherRuns: the connection to the copy that runs.
    std::unique_ptr<LineSocket> takeRunningCopy();

    // What a request to show the window does.
    void setShowHandler(std::function<void()> show);
    // Who sends for a later start; until one is set, such a request is declined and the
    // start sends by itself.
    void setSendHandler(SendHandler send);
    // Who fills the strip from a later start's link; until one is set the last such link
    // waits, and goes to the handler when it comes.
    void setFillHandler(FillHandler fill);
    // Answers an inbox request (the handler writes the answer and closes the client).
    void setInboxHandler(SendHandler inbox);
    // Where this copy keeps its waiting list, told to a later start that would write one:
    // a command line whose data folder is another must not fill a list nobody reads.
    void setWaitingListPath(const QString& path) { m_waitingListPath = path; }

    // From a later start: asks the running copy to show its window; true once it said so.
    static bool askToShow(LineSocket& copy);
    // From a later start with an sms: link: asks the running copy to fill its strip with the
    // number and the message and show it; true once it said so.
    static bool askToFill(LineSocket& copy, const QString& number, const QString& message);

private:
    void takeConnection();
    void answer(QPointer<LineSocket> client, const QJsonObject& line);

    QLocalServer m_server;
    int m_clients = 0;
    // The connections that have asked their one request.
    QSet<const LineSocket*> m_answered;
    // Held from Claim::First to the end.
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<LineSocket> m_runningCopy;
    std::function<void()> m_show;
    SendHandler m_send;
    FillHandler m_fill;
    std::optional<Request> m_pendingFill;
    SendHandler m_inbox;
    QString m_waitingListPath;
};

} // namespace instance
