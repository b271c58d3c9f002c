// SPDX-License-Identifier: GPL-3.0-or-later
// One running copy sends from the waiting list: another takes the sending over once the
// holder is gone, however it ended, and a lock file left behind is no holder.

#include "support/event_wait.h"

#include "core/sender_lock.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace {

using core::SenderLock;
using namespace std::chrono_literals;

// Long enough that only a change of the folder can make a waiting copy try again.
constexpr auto kNever = std::chrono::hours(1);

class SenderLockTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString path() const { return m_dir.path() + QStringLiteral("/Quorvalis/outbox.jsonl.sender"); }
    QByteArray holderLine() const
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readLine().trimmed() : QByteArray();
    }

private:
    QTemporaryDir m_dir;
};

// The copy that sends is killed: nothing removes its lock file, and its process id is
// still written there. A copy waiting for the lock takes it within its retry interval.
TEST_F(SenderLockTest, TakesOverFromAHolderKilledOutright)
{
    // This version's lock, and the lock file an earlier version holds.
    for (const char* kind : {"copy", "earlier"}) {
        SCOPED_TRACE(kind);
        QProcess holder;
        holder.setProcessChannelMode(QProcess::SeparateChannels);
        holder.start(QStringLiteral(QV_SENDER_LOCK_HOLDER), {QString::fromLatin1(kind), path()});
        ASSERT_TRUE(holder.waitForStarted());
        ASSERT_TRUE(test::waitUntil(
            [&] { return holder.canReadLine() || holder.state() == QProcess::NotRunning; }, 20000));
        ASSERT_EQ(holder.readLine().trimmed(), QByteArray("held"));

        SenderLock lock(path(), 20ms);
        QSignalSpy taken(&lock, &SenderLock::taken);
        EXPECT_FALSE(lock.tryTake());
        EXPECT_FALSE(lock.held());
        EXPECT_EQ(holderLine(), QByteArray::number(holder.processId()));

        holder.kill();
        ASSERT_TRUE(holder.waitForFinished());
        EXPECT_EQ(holder.exitStatus(), QProcess::CrashExit);
        ASSERT_TRUE(test::waitUntil([&] { return taken.count() > 0; }, 10000));
        EXPECT_TRUE(lock.held());
        EXPECT_TRUE(lock.tryTake());
        EXPECT_EQ(taken.count(), 1);
        EXPECT_EQ(holderLine(), QByteArray::number(QCoreApplication::applicationPid()));
    }
}

// Two copies in turn: while one holds the lock the other cannot have it, and the moment
// the holder lets it go (or goes), the other takes it, without waiting for its next try.
TEST_F(SenderLockTest, OneHolderAtATimeAndTheNextTakesOverWhenItLetsGo)
{
    SenderLock first(path(), kNever);
    auto second = std::make_unique<SenderLock>(path(), kNever);
    QSignalSpy firstTook(&first, &SenderLock::taken);
    QSignalSpy secondTook(second.get(), &SenderLock::taken);
    ASSERT_TRUE(first.tryTake());
    EXPECT_TRUE(first.held());
    EXPECT_FALSE(second->tryTake());
    EXPECT_FALSE(second->held());

    first.release();
    EXPECT_FALSE(first.held());
    ASSERT_TRUE(test::waitUntil([&] { return secondTook.count() > 0; }));
    EXPECT_TRUE(second->held());
    EXPECT_FALSE(first.tryTake());

    second.reset();
    ASSERT_TRUE(test::waitUntil([&] { return firstTook.count() > 0; }));
    EXPECT_TRUE(first.held());
    EXPECT_EQ(firstTook.count(), 1);
    EXPECT_EQ(secondTook.count(), 1);
}

// What a lock file says is no proof of a holder: a process id used again by a running
// copy, another host's name (a home folder shared by machines, a host renamed), or
// nothing readable. Only a held lock keeps another copy out.
TEST_F(SenderLockTest, LockFileLeftBehindIsNoHolderWhateverItNames)
{
    struct Case {
        const char* name;
        QByteArray text;
    };
    const QByteArray self = QByteArray::number(QCoreApplication::applicationPid());
    const std::vector<Case> cases = {
        {"a running copy's process id", self + '\n' + QCoreApplication::applicationName().toUtf8() +
                                            '\n' + QSysInfo::machineHostName().toUtf8() + '\n'},
        {"another host", QByteArrayLiteral("4242\nquorvalis\nelsewhere.example\n")},
        {"nothing", {}},
        {"no lock file's text", QByteArrayLiteral("\x7f"
                                                  "ELF\n\n\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            SenderLock made(path());
            ASSERT_TRUE(made.tryTake());
        }
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        file.write(c.text);
        file.close();
        SenderLock lock(path());
        EXPECT_TRUE(lock.tryTake());
        EXPECT_EQ(holderLine(), self);
    }
}

} // namespace
