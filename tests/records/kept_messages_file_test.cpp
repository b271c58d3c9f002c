// SPDX-License-Identifier: GPL-3.0-or-later
// The messages that came, kept on disk: read back whole and in order, private, whole after a
// kill in the middle of a write, as they were after a full disk, and never used when the
// file is another user's or open to others.

#include "support/full_disk.h"

#include "records/kept_messages_file.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using records::KeptMessage;
using records::KeptMessagesFile;

const QDateTime kMorning(QDate(2024, 5, 1), QTime(9, 0));

KeptMessage message(const QString& sender, const QString& text, int minute = 0)
{
    return KeptMessage{sender, kMorning.addSecs(60 * minute), QStringLiteral("01.05.2024 09:00"),
                       text, kMorning.addSecs(60 * minute + 5)};
}

class KeptMessagesTest : public ::testing::Test {
protected:
    QString folder() const { return m_dir.path() + QStringLiteral("/data/Quorvalis"); }
    QString path() const { return folder() + QStringLiteral("/received.jsonl"); }
    QList<KeptMessage> readBack() const
    {
        QList<KeptMessage> messages;
        EXPECT_FALSE(KeptMessagesFile(path()).read(messages));
        return messages;
    }

    QTemporaryDir m_dir;
};

TEST_F(KeptMessagesTest, WhatIsKeptReadsBackInOrderAndPrivate)
{
    EXPECT_TRUE(readBack().isEmpty()) << "nothing kept yet";
    const KeptMessagesFile file(path());
    const QList<KeptMessage> first = {
        message(QStringLiteral("+15550100"), QStringLiteral("hi")),
        message(QStringLiteral("BANK"), QStringLiteral("line one\nline \"two\" & <b>"), 1)};
    ASSERT_FALSE(file.append(first));
    ASSERT_FALSE(file.append({message(QStringLiteral("+15550101"), QStringLiteral("later"), 2)}));
    EXPECT_EQ(readBack(), first + QList<KeptMessage>{message(QStringLiteral("+15550101"),
                                                             QStringLiteral("later"), 2)});
    const auto mode = [](const QString& at) {
        struct stat entry {};
        return ::stat(QFile::encodeName(at).constData(), &entry) == 0 ? entry.st_mode & 0777 : 0;
    };
    EXPECT_EQ(mode(path()), 0600u);
    EXPECT_EQ(mode(folder()), 0700u);
}

// A writer killed (-9) in the middle of its writes leaves whole messages and at most one
// line cut short, which is never read; the next append starts on a line of its own.
TEST_F(KeptMessagesTest, AKillWhileWritingLeavesOnlyWholeMessages)
{
    const KeptMessagesFile file(path());
    ASSERT_FALSE(file.append({message(QStringLiteral("+1"), QStringLiteral("before"))}));
    const qint64 start = QFileInfo(path()).size();
    const QString long_(4000, QLatin1Char('x'));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        for (;;)
            (void)file.append({message(QStringLiteral("+2"), long_)});
    }
    // Until the child has written a good deal: then the kill lands amid its writes.
    while (QFileInfo(path()).size() < start + 400000)
        QThread::yieldCurrentThread();
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_FALSE(file.append({message(QStringLiteral("+3"), QStringLiteral("after"))}));

    const QList<KeptMessage> all = readBack();
    ASSERT_GE(all.size(), 3);
    EXPECT_EQ(all.first().text, QStringLiteral("before"));
    EXPECT_EQ(all.last().text, QStringLiteral("after"));
    for (qsizetype i = 1; i + 1 < all.size(); ++i)
        ASSERT_EQ(all[i], message(QStringLiteral("+2"), long_)) << i;
}

TEST_F(KeptMessagesTest, ACutShortLineIsNeverReadAndNeverJoinsTheNext)
{
    const KeptMessagesFile file(path());
    ASSERT_FALSE(file.append({message(QStringLiteral("+1"), QStringLiteral("whole"))}));
    {
        QFile raw(path());
        ASSERT_TRUE(raw.open(QIODevice::Append));
        raw.write(R"({"sender":"+2","text":"half)");
    }
    EXPECT_EQ(readBack().size(), 1);
    ASSERT_FALSE(file.append({message(QStringLiteral("+3"), QStringLiteral("next"))}));
    const QList<KeptMessage> all = readBack();
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all.last().text, QStringLiteral("next"));
}

TEST_F(KeptMessagesTest, AFullDiskFailsTheAppendAndLeavesTheFileAsItWas)
{
    FullDisk disk;
    if (!disk.active())
        GTEST_SKIP() << "needs root to mount a full file system";
    QFile::setPermissions(QFileInfo(disk.emptyFile()).absolutePath(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(disk.emptyFile(), QFile::ReadOwner | QFile::WriteOwner);
    const KeptMessagesFile file(disk.emptyFile());
    const platform::FileResult failed =
        file.append({message(QStringLiteral("+1"), QString(8000, QLatin1Char('x')))});
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->fault, platform::FileFault::NoSpace);
    EXPECT_EQ(file.errorText(*failed), QStringLiteral("Disk full"));
    EXPECT_EQ(QFileInfo(disk.emptyFile()).size(), 0);
}

// Another user's file (it could be swapped in to collect what comes), or one others may read,
// is neither read nor written.
TEST_F(KeptMessagesTest, AFileNotTheUsersAloneIsRefused)
{
    const KeptMessagesFile file(path());
    ASSERT_FALSE(file.append({message(QStringLiteral("+1"), QStringLiteral("mine"))}));
    const QByteArray before = [&] {
        QFile raw(path());
        return raw.open(QIODevice::ReadOnly) ? raw.readAll() : QByteArray();
    }();

    QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    QList<KeptMessage> read;
    const platform::FileResult open = file.read(read);
    ASSERT_TRUE(open);
    EXPECT_EQ(open->fault, platform::FileFault::OpenToOthers);
    EXPECT_TRUE(read.isEmpty());
    EXPECT_TRUE(file.errorText(*open).contains(QStringLiteral("(mode 0604)")))
        << file.errorText(*open).toStdString();
    EXPECT_TRUE(file.append({message(QStringLiteral("+2"), QStringLiteral("no"))}));
    QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner);

    if (::geteuid() != 0)
        GTEST_SKIP() << "giving the file to another user needs root";
    ASSERT_EQ(::chown(QFile::encodeName(path()).constData(), 65534, 65534), 0);
    EXPECT_TRUE(file.read(read));
    EXPECT_TRUE(file.append({message(QStringLiteral("+2"), QStringLiteral("no"))}));
    QFile raw(path());
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_EQ(raw.readAll(), before);
}

} // namespace
