// SPDX-License-Identifier: GPL-3.0-or-later
// The waiting outbox's journal and its rules: what is written is read back by any copy,
// survives a cut-short line and a full disk, and the times it acts at.

#include "support/full_disk.h"

#include "records/waiting_list_file.h"
#include "records/waiting_rules.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <set>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using records::WaitingListFile;
using records::WaitingMessage;
using State = WaitingMessage::State;

const QDateTime kNoon(QDate(2026, 12, 18), QTime(12, 0), Qt::UTC);

WaitingMessage item(const QString& number, const QString& message, const QDateTime& due = kNoon)
{
    WaitingMessage it;
    it.number = number;
    it.message = message;
    it.due = due;
    it.created = kNoon.addSecs(-60);
    return it;
}

class OutboxFileTest : public ::testing::Test {
protected:
    QString path() const { return m_dir.path() + QStringLiteral("/data/Quorvalis/outbox.jsonl"); }
    QByteArray bytes() const
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void appendRaw(const QByteArray& raw) const
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(raw);
    }

    QTemporaryDir m_dir;
};

TEST_F(OutboxFileTest, WhatOneCopyWritesAnotherReadsPrivateAndWhole)
{
    WaitingListFile window(path());
    WaitingListFile commandLine(path());
    WaitingMessage first =
        item(QStringLiteral("5551234"), QStringLiteral("Dinner at 8,\n\"wine\""));
    ASSERT_FALSE(window.put(first));
    EXPECT_EQ(first.id.size(), 8);
    WaitingMessage second = item(QStringLiteral("+4915550000"), QStringLiteral("später"));
    ASSERT_FALSE(commandLine.put(second));
    // The window learns of the other writer's item at its next look, and changes it.
    ASSERT_FALSE(window.refresh());
    ASSERT_EQ(window.items().size(), 2u);
    WaitingMessage changed = *window.find(second.id);
    changed.state = State::Waiting;
    changed.tries = 2;
    changed.since = kNoon;
    changed.next = kNoon.addSecs(120);
    ASSERT_FALSE(window.put(changed));
    ASSERT_FALSE(window.drop(first.id));

    WaitingListFile later(path());
    ASSERT_FALSE(later.refresh());
    ASSERT_EQ(later.items().size(), 1u);
    EXPECT_EQ(*later.find(second.id), changed);
    EXPECT_EQ(later.find(second.id)->message, QStringLiteral("später"));

    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(
        ::stat(QFile::encodeName(m_dir.path() + QStringLiteral("/data/Quorvalis")).constData(),
               &info),
        0);
    EXPECT_EQ(info.st_mode & 0077, 0u);
}

// A copy killed in the middle of a line leaves it without its line end: that line is never
// read, and the next write starts on a line of its own.
TEST_F(OutboxFileTest, LineCutShortIsSkippedAndNeverJoinsTheNext)
{
    WaitingListFile outbox(path());
    WaitingMessage kept = item(QStringLiteral("5551234"), QStringLiteral("kept"));
    ASSERT_FALSE(outbox.put(kept));
    appendRaw(R"({"op":"put","id":"torn","number":"1","message":"half)");

    WaitingListFile next(path());
    ASSERT_FALSE(next.refresh());
    EXPECT_EQ(next.items().size(), 1u);
    WaitingMessage after = item(QStringLiteral("5559999"), QStringLiteral("after"));
    ASSERT_FALSE(next.put(after));

    WaitingListFile reader(path());
    ASSERT_FALSE(reader.refresh());
    std::set<QString> ids;
    for (const auto& [id, it] : reader.items())
        ids.insert(id);
    EXPECT_EQ(ids, (std::set<QString>{kept.id, after.id}));
    // Lines that are no item (garbage, an unknown state) are skipped too.
    appendRaw("not json\n{\"op\":\"put\",\"id\":\"x\",\"state\":\"flying\"}\n");
    ASSERT_FALSE(reader.refresh());
    EXPECT_EQ(reader.items().size(), 2u);
}

TEST_F(OutboxFileTest, FullDiskFailsTheWriteAndLeavesTheJournalAsItWas)
{
    FullDisk disk;
    if (!disk.active())
        GTEST_SKIP() << "needs root to mount a full file system";
    WaitingListFile outbox(disk.emptyFile());
    WaitingMessage message = item(QStringLiteral("5551234"), QString(2000, QLatin1Char('x')));
    const platform::FileResult failed = outbox.put(message);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->fault, platform::FileFault::NoSpace);
    EXPECT_TRUE(message.id.isEmpty());
    EXPECT_TRUE(outbox.items().empty());
    EXPECT_EQ(QFileInfo(disk.emptyFile()).size(), 0);
}

// Many changes keep the journal short: it is written anew once dropped lines outweigh the
// live ones, and reads back the same.
TEST_F(OutboxFileTest, JournalWrittenAnewStaysShortAndTheSame)
{
    WaitingListFile outbox(path());
    WaitingListFile other(path());
    WaitingMessage stays = item(QStringLiteral("5551234"), QStringLiteral("stays"));
    ASSERT_FALSE(outbox.put(stays));
    ASSERT_FALSE(other.refresh());
    for (int i = 0; i < 200; ++i) {
        WaitingMessage passing = item(QStringLiteral("555%1").arg(i), QStringLiteral("passing"));
        ASSERT_FALSE(outbox.put(passing));
        ASSERT_FALSE(outbox.drop(passing.id));
    }
    EXPECT_LT(bytes().count('\n'), 200);
    // A reader holding the old journal finds the new one.
    ASSERT_FALSE(other.refresh());
    ASSERT_EQ(other.items().size(), 1u);
    EXPECT_EQ(*other.find(stays.id), *outbox.find(stays.id));
    EXPECT_FALSE(QFileInfo::exists(path() + QStringLiteral(".new")));
}

// Two processes writing at once (a window and a script's `send --at`): every item of both.
TEST_F(OutboxFileTest, TwoProcessesWritingAtOnceKeepEveryItem)
{
    constexpr int kEach = 150;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    const char* tag = child == 0 ? "child" : "parent";
    WaitingListFile outbox(path());
    bool allWritten = true;
    for (int i = 0; i < kEach; ++i) {
        WaitingMessage it = item(QStringLiteral("%1").arg(i), QString::fromLatin1(tag));
        allWritten = allWritten && !outbox.put(it);
        if (i % 3 == 0)
            allWritten = allWritten && !outbox.drop(it.id);
    }
    if (child == 0)
        ::_exit(allWritten ? 0 : 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(allWritten);
    WaitingListFile reader(path());
    ASSERT_FALSE(reader.refresh());
    int parents = 0;
    int children = 0;
    for (const auto& [id, it] : reader.items())
        (it.message == QLatin1String("child") ? children : parents) += 1;
    EXPECT_EQ(parents, kEach - (kEach + 2) / 3);
    EXPECT_EQ(children, kEach - (kEach + 2) / 3);
}

TEST(OutboxRules, RetryPausesGrowThenStayHourly)
{
    const std::vector<std::pair<int, int>> cases = {{1, 1},  {2, 2},  {3, 5},  {4, 10},
                                                    {5, 30}, {6, 60}, {40, 60}};
    for (const auto& [tries, minutes] : cases)
        EXPECT_EQ(records::retryPause(tries).count(), minutes) << tries;
}

TEST(OutboxRules, OneAlarmForTheEarliestDueOrWaitingItem)
{
    std::map<QString, WaitingMessage> items;
    EXPECT_FALSE(records::nextWake(items).isValid());
    WaitingMessage later = item(QStringLiteral("1"), QStringLiteral("a"), kNoon.addSecs(3600));
    WaitingMessage held = item(QStringLiteral("2"), QStringLiteral("b"), kNoon.addSecs(-9000));
    held.state = State::Held;
    WaitingMessage unsure = held;
    unsure.state = State::Unsure;
    WaitingMessage waiting = item(QStringLiteral("3"), QStringLiteral("c"), kNoon.addSecs(-60));
    waiting.state = State::Waiting;
    waiting.next = kNoon.addSecs(300);
    items = {{QStringLiteral("a"), later},
             {QStringLiteral("b"), held},
             {QStringLiteral("c"), unsure},
             {QStringLiteral("d"), waiting}};
    EXPECT_EQ(records::nextWake(items), kNoon.addSecs(300));
    items.erase(QStringLiteral("d"));
    EXPECT_EQ(records::nextWake(items), kNoon.addSecs(3600));

    // Late at the start: more than the limit past its time.
    const std::chrono::minutes limit(60);
    EXPECT_FALSE(records::tooLate(item({}, {}, kNoon.addSecs(-3600)), kNoon, limit));
    EXPECT_TRUE(records::tooLate(item({}, {}, kNoon.addSecs(-3601)), kNoon, limit));
    EXPECT_FALSE(records::tooLate(item({}, {}, kNoon.addSecs(60)), kNoon, limit));
    EXPECT_FALSE(records::tooLate(held, kNoon, limit));
}

TEST(OutboxRules, SendTimesReadAsGiven)
{
    const QDateTime now(QDate(2026, 12, 18), QTime(9, 30), Qt::LocalTime);
    struct Case {
        const char* text;
        QDateTime expected; // invalid: refused
    };
    const std::vector<Case> cases = {
        {"10:15", QDateTime(QDate(2026, 12, 18), QTime(10, 15), Qt::LocalTime)},
        {"9:30", QDateTime(QDate(2026, 12, 19), QTime(9, 30), Qt::LocalTime)},
        {"08:00", QDateTime(QDate(2026, 12, 19), QTime(8, 0), Qt::LocalTime)},
        {"2026-12-24T18:00", QDateTime(QDate(2026, 12, 24), QTime(18, 0), Qt::LocalTime)},
        {"2026-12-24 18:00:30", QDateTime(QDate(2026, 12, 24), QTime(18, 0, 30), Qt::LocalTime)},
        {"2026-12-24T18:00+01:00", QDateTime(QDate(2026, 12, 24), QTime(17, 0), Qt::UTC)},
        {"2026-12-24T17:00Z", QDateTime(QDate(2026, 12, 24), QTime(17, 0), Qt::UTC)},
        {"24:00", {}},
        {"7:60", {}},
        {"2026-12-24", {}},
        {"tomorrow", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        const auto parsed = records::parseSendTime(QString::fromUtf8(c.text), now);
        if (!c.expected.isValid()) {
            EXPECT_FALSE(parsed) << c.text;
            continue;
        }
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(parsed->toUTC(), c.expected.toUTC()) << c.text;
    }
}

TEST(OutboxRules, MessageStartShowsLineBreaksAndCuts)
{
    EXPECT_EQ(records::messageStart(QStringLiteral("short")), QStringLiteral("short"));
    EXPECT_EQ(records::messageStart(QStringLiteral("a\r\nb\tc"), 10),
              QStringLiteral("a\u21B5b\u00B7c"));
    EXPECT_EQ(records::messageStart(QStringLiteral("0123456789abc"), 10),
              QStringLiteral("0123456789\u2026"));
}

} // namespace
