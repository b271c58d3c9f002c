// SPDX-License-Identifier: GPL-3.0-or-later
// The waiting outbox's journal and its rules: what is written is read back by any copy,
// survives a cut-short line and a full disk, never undoes another writer's drop or change,
// is used only while it is private, and the times it acts at.

#include "support/full_disk.h"

#include "records/io_error.h"
#include "records/waiting_list_file.h"
#include "records/waiting_rules.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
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
    // The file system and the file are made open to all; the journal is used only private.
    QFile::setPermissions(QFileInfo(disk.emptyFile()).absolutePath(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(disk.emptyFile(), QFile::ReadOwner | QFile::WriteOwner);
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

// Two copies hold the same item; one drops or changes it while the other still holds the
// copy it read before. That older copy's write loses: the drop and the change stay, and the
// loser is told so, apart from a failure, and sees what the journal holds.
TEST_F(OutboxFileTest, OlderCopyNeverUndoesAnotherWritersDropOrChange)
{
    struct Case {
        const char* name;
        // What the other writer does to the item.
        std::function<platform::FileResult(WaitingListFile&, WaitingMessage)> act;
        // The item's message in the journal after it; nothing: dropped.
        std::optional<QString> left;
    };
    const std::vector<Case> cases = {
        {"dropped",
         [](WaitingListFile& other, const WaitingMessage& it) { return other.drop(it.id); },
         std::nullopt},
        {"changed",
         [](WaitingListFile& other, WaitingMessage it) {
             it.message = QStringLiteral("changed by the other");
             return other.put(it);
         },
         QStringLiteral("changed by the other")},
        {"changed twice",
         [](WaitingListFile& other, WaitingMessage it) {
             it.message = QStringLiteral("first change");
             if (const platform::FileResult failed = other.put(it))
                 return failed;
             it.message = QStringLiteral("second change");
             return other.put(it);
         },
         QStringLiteral("second change")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path());
        WaitingListFile sender(path());
        WaitingListFile other(path());
        WaitingMessage original = item(QStringLiteral("5551234"), QStringLiteral("original"));
        ASSERT_FALSE(sender.put(original));
        ASSERT_FALSE(other.refresh());
        WaitingMessage held = *sender.find(original.id);

        ASSERT_FALSE(c.act(other, *other.find(original.id)));
        const QByteArray before = bytes();
        WaitingMessage stale = held;
        stale.state = State::Posted;
        bool lost = false;
        EXPECT_FALSE(sender.put(stale, &lost));
        EXPECT_TRUE(lost);
        EXPECT_EQ(bytes(), before);
        EXPECT_EQ(stale.version, held.version);
        EXPECT_EQ(stale.state, State::Posted);

        const std::optional<QString>& left = c.left;
        WaitingListFile reader(path());
        ASSERT_FALSE(reader.refresh());
        for (const WaitingListFile* file : {&sender, &reader}) {
            const WaitingMessage* found = file->find(original.id);
            ASSERT_EQ(found != nullptr, left.has_value());
            if (found) {
                EXPECT_EQ(found->message, *left);
                EXPECT_EQ(found->state, State::Due);
            }
        }
        // Written again from what the journal holds now, a change goes.
        if (left) {
            WaitingMessage current = *sender.find(original.id);
            current.state = State::Posted;
            ASSERT_FALSE(sender.put(current, &lost));
            EXPECT_FALSE(lost);
            ASSERT_FALSE(other.refresh());
            EXPECT_EQ(*other.find(original.id), current);
        }
        // The caller that does not ask whether it lost gets no failure, and nothing written.
        const QByteArray unchanged = bytes();
        EXPECT_FALSE(sender.put(stale));
        EXPECT_EQ(bytes(), unchanged);
    }
}

// One writer's own changes follow one another; new items always go; a drop of what is gone
// already is no failure and writes nothing; lines from before versions read as the first.
TEST_F(OutboxFileTest, VersionsCountEveryWrite)
{
    WaitingListFile outbox(path());
    WaitingMessage it = item(QStringLiteral("5551234"), QStringLiteral("one"));
    ASSERT_FALSE(outbox.put(it));
    EXPECT_EQ(it.version, 1);
    for (int round = 2; round <= 4; ++round) {
        it.tries = round;
        bool lost = true;
        ASSERT_FALSE(outbox.put(it, &lost));
        EXPECT_FALSE(lost);
        EXPECT_EQ(it.version, round);
        EXPECT_EQ(*outbox.find(it.id), it);
    }
    // A new item carrying a version of its own still goes.
    WaitingMessage fresh = item(QStringLiteral("5559999"), QStringLiteral("fresh"));
    fresh.version = 7;
    bool lost = true;
    ASSERT_FALSE(outbox.put(fresh, &lost));
    EXPECT_FALSE(lost);
    EXPECT_FALSE(fresh.id.isEmpty());

    ASSERT_FALSE(outbox.drop(it.id));
    const QByteArray dropped = bytes();
    ASSERT_FALSE(outbox.drop(it.id));
    ASSERT_FALSE(outbox.drop(QStringLiteral("neverwas")));
    EXPECT_EQ(bytes(), dropped);
    // An item's id the journal never held is no item to change.
    WaitingMessage madeUp = item(QStringLiteral("5550000"), QStringLiteral("made up"));
    madeUp.id = QStringLiteral("madeup00");
    ASSERT_FALSE(outbox.put(madeUp, &lost));
    EXPECT_TRUE(lost);
    EXPECT_EQ(outbox.find(madeUp.id), nullptr);

    appendRaw(R"({"op":"put","id":"old1","number":"5557777","message":"before versions",)"
              R"("due":"2026-12-18T12:00:00.000Z","state":"due"})"
              "\n");
    ASSERT_FALSE(outbox.refresh());
    WaitingMessage old = *outbox.find(QStringLiteral("old1"));
    EXPECT_EQ(old.version, 0);
    old.state = State::Posted;
    ASSERT_FALSE(outbox.put(old, &lost));
    EXPECT_FALSE(lost);
    EXPECT_EQ(old.version, 1);
}

// Who handed a message over, and why it is held, come back as written; a line without
// them, or with an origin this version does not know, reads as Send later's.
TEST_F(OutboxFileTest, OriginAndReasonReadBackAsWritten)
{
    using Origin = WaitingMessage::Origin;
    struct Case {
        Origin origin;
        const char* name;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {Origin::Later, "later", ""},
        {Origin::Strip, "strip", "The message is longer than 160 characters"},
        {Origin::Relayed, "relayed", "Number \"\x1b[31m\" is not a phone number"},
        {Origin::CommandLine, "command", "später: {name} matched no contact"},
    };
    WaitingListFile writer(path());
    std::map<QString, WaitingMessage> written;
    for (const Case& c : cases) {
        WaitingMessage it = item(QStringLiteral("5551234"), QString::fromLatin1(c.name));
        it.origin = c.origin;
        it.reason = QString::fromUtf8(c.reason);
        it.state = it.reason.isEmpty() ? State::Due : State::Held;
        ASSERT_FALSE(writer.put(it));
        written[it.id] = it;
        const QByteArray name = QByteArray(R"("origin":")") + c.name + '"';
        EXPECT_TRUE(bytes().contains(name)) << c.name;
    }
    WaitingListFile reader(path());
    ASSERT_FALSE(reader.refresh());
    EXPECT_EQ(reader.items(), written);

    appendRaw(R"({"op":"put","id":"bare","number":"1","message":"m","state":"due"})"
              "\n"
              R"({"op":"put","id":"later1","number":"1","message":"m","state":"due",)"
              R"("origin":"carrier pigeon"})"
              "\n");
    ASSERT_FALSE(reader.refresh());
    for (const char* id : {"bare", "later1"}) {
        const WaitingMessage* found = reader.find(QString::fromLatin1(id));
        ASSERT_NE(found, nullptr) << id;
        EXPECT_EQ(found->origin, Origin::Later) << id;
        EXPECT_TRUE(found->reason.isEmpty()) << id;
    }
}

// A journal, or its folder, that others may read, change or enter is not used: not read,
// not written, with words that say which one, its mode and the mode it needs.
TEST_F(OutboxFileTest, JournalOpenToOthersIsRefusedWithItsModeAndNeitherReadNorWritten)
{
    struct Case {
        int folderMode;
        int fileMode;      // 0: no journal yet
        const char* words; // empty: used
        bool folderNamed;
    };
    const std::vector<Case> cases = {
        {0700, 0600, "", false},
        {0700, 0644, "can be read by other users (mode 0644)", false},
        {0700, 0604, "can be read by other users (mode 0604)", false},
        {0700, 0640, "can be read by other users (mode 0640)", false},
        {0700, 0660, "can be changed by other users (mode 0660)", false},
        {0700, 0666, "can be changed by other users (mode 0666)", false},
        {0700, 0601, "is open to other users (mode 0601)", false},
        {0755, 0600, "can be read by other users (mode 0755)", true},
        {0750, 0, "can be read by other users (mode 0750)", true},
        {0711, 0600, "is open to other users (mode 0711)", true},
        {0770, 0600, "can be changed by other users (mode 0770)", true},
        {01777, 0600, "can be changed by other users (mode 1777)", true},
        {0755, 0644, "can be read by other users (mode 0755)", true},
    };
    const QString folder = QFileInfo(path()).absolutePath();
    const QByteArray nativeFolder = QFile::encodeName(folder);
    const QByteArray nativeFile = QFile::encodeName(path());
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("folder %1, journal %2")
                         .arg(c.folderMode, 4, 8, QLatin1Char('0'))
                         .arg(c.fileMode, 4, 8, QLatin1Char('0'))
                         .toStdString());
        QFile::remove(path());
        WaitingListFile outbox(path());
        WaitingMessage kept = item(QStringLiteral("5551234"), QStringLiteral("kept"));
        if (c.fileMode != 0) {
            ASSERT_FALSE(outbox.put(kept));
            ASSERT_EQ(::chmod(nativeFile.constData(), static_cast<mode_t>(c.fileMode)), 0);
        }
        ASSERT_EQ(::chmod(nativeFolder.constData(), static_cast<mode_t>(c.folderMode)), 0);
        const QByteArray before = bytes();

        WaitingMessage fresh = item(QStringLiteral("5559999"), QStringLiteral("fresh"));
        WaitingMessage change = kept;
        change.state = State::Posted;
        const std::vector<std::pair<const char*, std::function<platform::FileResult()>>> uses = {
            {"refresh", [&] { return outbox.refresh(); }},
            {"put new", [&] { return outbox.put(fresh); }},
            {"put change", [&] { return outbox.put(change); }},
            {"drop", [&] { return outbox.drop(kept.id); }},
        };
        for (const auto& [use, run] : uses) {
            SCOPED_TRACE(use);
            const platform::FileResult result = run();
            if (*c.words == '\0') {
                EXPECT_FALSE(result);
                continue;
            }
            ASSERT_TRUE(result);
            EXPECT_EQ(result->fault, platform::FileFault::OpenToOthers);
            EXPECT_EQ(records::ioErrorCode(*result), records::kIoErrorOpenToOthers);
            const QString words = outbox.errorText(*result);
            EXPECT_TRUE(words.contains(QString::fromLatin1(c.words))) << words.toStdString();
            EXPECT_TRUE(words.startsWith((c.folderNamed ? folder : path()) + QLatin1Char(' ')))
                << words.toStdString();
            EXPECT_TRUE(words.endsWith(c.folderNamed ? QStringLiteral("make it 0700")
                                                     : QStringLiteral("make it 0600")))
                << words.toStdString();
            EXPECT_TRUE(outbox.items().empty());
            EXPECT_TRUE(fresh.id.isEmpty());
            EXPECT_EQ(bytes(), before);
        }
        ASSERT_EQ(::chmod(nativeFolder.constData(), 0700), 0);
        if (c.fileMode != 0) {
            ASSERT_EQ(::chmod(nativeFile.constData(), 0600), 0);
        }
        // Made private again, the journal is read whole once more.
        ASSERT_FALSE(outbox.refresh());
        EXPECT_EQ(outbox.find(kept.id) != nullptr, c.fileMode != 0 && *c.words != '\0');
    }
}

// Two processes changing the same item at once, each from what it last read and again
// when it lost: no change of either is undone by the other's.
TEST_F(OutboxFileTest, TwoProcessesChangingOneItemLoseNoChange)
{
    constexpr int kEach = 150;
    WaitingMessage shared = item(QStringLiteral("5551234"), QStringLiteral("counted"));
    {
        WaitingListFile first(path());
        ASSERT_FALSE(first.put(shared));
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    WaitingListFile outbox(path());
    bool allWritten = true;
    for (int i = 0; i < kEach && allWritten; ++i) {
        for (bool lost = true; lost && allWritten;) {
            allWritten = !outbox.refresh() && outbox.find(shared.id);
            if (!allWritten)
                break;
            WaitingMessage counted = *outbox.find(shared.id);
            ++counted.tries;
            allWritten = !outbox.put(counted, &lost);
        }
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
    ASSERT_NE(reader.find(shared.id), nullptr);
    EXPECT_EQ(reader.find(shared.id)->tries, 2 * kEach);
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
        EXPECT_EQ(parsed->at.toUTC(), c.expected.toUTC()) << c.text;
        EXPECT_FALSE(parsed->movedOutOfGap) << c.text;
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
