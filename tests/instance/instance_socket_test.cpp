// SPDX-License-Identifier: GPL-3.0-or-later
// The running copy's socket as any program of the user's meets it: real local sockets and
// the real lock file, in this process.

#include "instance/line_socket.h"
#include "instance/messages.h"
#include "instance/single_instance.h"
#include "platform/running_copy_place.h"
#include "support/stale_socket.h"

#include <QFile>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QLockFile>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include <sys/stat.h>

using instance::SingleInstance;

namespace {

std::unique_ptr<QLocalSocket> connectRaw()
{
    auto socket = std::make_unique<QLocalSocket>();
    socket->connectToServer(platform::runningCopySocket());
    if (!socket->waitForConnected(2000))
        return nullptr;
    return socket;
}

bool isOpen(const QLocalSocket& socket)
{
    return socket.state() == QLocalSocket::ConnectedState;
}

// Whether the running copy still answers a request to show its window.
bool answersShow()
{
    std::unique_ptr<instance::LineSocket> copy = instance::connectToRunningCopy(2000);
    if (!copy)
        return false;
    bool shown = false;
    QObject::connect(copy.get(), &instance::LineSocket::lineArrived, [&](const QJsonObject& line) {
        shown = instance::readAnswer(line).kind == instance::Answer::Kind::Shown;
    });
    copy->write(instance::showRequest());
    return QTest::qWaitFor([&] { return shown; }, 3000);
}

} // namespace

// Connections that say nothing, or half a line, are closed after the first line's time;
// more than the limit at once are closed at once; the copy answers throughout.
TEST(InstanceSocket, SilentAndCrowdingConnectionsAreClosedAndTheCopyStillAnswers)
{
    SingleInstance copy;
    ASSERT_EQ(copy.claim(), SingleInstance::Claim::First);
    int shown = 0;
    copy.setShowHandler([&] { ++shown; });

    std::vector<std::unique_ptr<QLocalSocket>> idle;
    for (int i = 0; i < SingleInstance::kMostClients; ++i) {
        idle.push_back(connectRaw());
        ASSERT_TRUE(idle.back());
        // Half of them begin a line and never end it.
        if (i % 2 == 1) {
            idle.back()->write(R"({"request":"show")");
            idle.back()->flush();
        }
    }
    QTest::qWait(300);
    for (const auto& socket : idle)
        EXPECT_TRUE(isOpen(*socket));

    // One more is closed at once, and nothing it asks is done.
    std::unique_ptr<QLocalSocket> crowding = connectRaw();
    ASSERT_TRUE(crowding);
    crowding->write(QJsonDocument(instance::showRequest()).toJson(QJsonDocument::Compact) + '\n');
    crowding->flush();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            crowding->waitForReadyRead(10);
            return !isOpen(*crowding);
        },
        2000));
    EXPECT_EQ(shown, 0);

    // The silent ones go once their time is up; then the copy serves again.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return std::none_of(idle.begin(), idle.end(), [](const auto& socket) {
                socket->waitForReadyRead(1);
                return isOpen(*socket);
            });
        },
        SingleInstance::kFirstLineMs + 3000));
    EXPECT_TRUE(answersShow());
    EXPECT_EQ(shown, 1);
}

// The copy holds its lock for its whole life: a later start that cannot take it never
// removes the socket, even when nobody answers there in time (a busy copy).
TEST(InstanceSocket, ABusyCopyIsNeverTakenOverAndAStaleSocketIs)
{
    const QString place = platform::runningCopySocket();
    ASSERT_FALSE(place.isEmpty());
    {
        SingleInstance running;
        ASSERT_EQ(running.claim(), SingleInstance::Claim::First);
        QLockFile other(platform::runningCopyLockFile());
        other.setStaleLockTime(0);
        EXPECT_FALSE(other.tryLock(0)) << "the running copy holds its lock";
    }

    // A copy that holds the lock and answers nothing: its socket stays where it is.
    QLockFile busy(platform::runningCopyLockFile());
    busy.setStaleLockTime(0);
    ASSERT_TRUE(busy.tryLock(0));
    ASSERT_TRUE(test::leaveStaleSocket(place));
    const QByteArray before = QFile::encodeName(place);
    struct stat was {};
    ASSERT_EQ(::stat(before.constData(), &was), 0);
    SingleInstance later;
    EXPECT_EQ(later.claim(500), SingleInstance::Claim::Alone);
    struct stat now {};
    ASSERT_EQ(::stat(before.constData(), &now), 0);
    EXPECT_EQ(now.st_ino, was.st_ino) << "the socket was replaced";

    // Once no copy holds the lock, the socket left behind is removed and this start runs.
    busy.unlock();
    SingleInstance next;
    EXPECT_EQ(next.claim(500), SingleInstance::Claim::First);
    EXPECT_TRUE(answersShow());
}
