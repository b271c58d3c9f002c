// SPDX-License-Identifier: GPL-3.0-or-later
// What may stand under a record file's name: only an ordinary file of the user's own (also
// behind a link of the user's) is read or written; a device, FIFO or socket, another
// user's file or link, or a file others may write to is refused as "File access denied"
// and receives nothing.

#include "records_fixture.h"

#include "records/contact_book.h"
#include "records/history_file.h"
#include "records/io_error.h"
#include "records/record_file.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <functional>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace records;
using records_test::contactBytes;
using records_test::historyBytes;
using records_test::ioErrorOf;

namespace {

class RecordKindsTest : public records_test::RecordsTest {
protected:
    void TearDown() override
    {
        m_book.release();
        for (const int fd : m_fds)
            ::close(fd);
        RecordsTest::TearDown();
    }

    // A socket bound at name, kept open for the test.
    void bindSocket(const char* name)
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(fd, 0);
        m_fds.push_back(fd);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", name);
        ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    }

    // Everything the file operations could do to the record files, with their codes.
    struct Outcome {
        std::optional<int> append;
        std::optional<int> read;
        int steps = 0;
        std::optional<int> load;
        QStringList names;
        std::optional<int> save;
    };
    Outcome runAll()
    {
        Outcome out;
        out.append = ioErrorOf([&] {
            m_history.append(QStringLiteral("555"), QStringLiteral("hi"), QStringLiteral("ok"));
        });
        out.read =
            ioErrorOf([&] { m_history.readAll([&](int, const HistoryRecord&) { ++out.steps; }); });
        out.load =
            ioErrorOf([&] { m_book.loadNames([&](const QString& name) { out.names << name; }); });
        out.save =
            ioErrorOf([&] { m_book.save(-1, QStringLiteral("Eve"), QStringLiteral("+4455")); });
        m_book.release();
        return out;
    }

private:
    HistoryFile m_history;
    ContactBook m_book;
    std::vector<int> m_fds;
};

TEST_F(RecordKindsTest, DevicesFifosAndSocketsAreRefusedAndReceiveNothing)
{
    enum class Kind { Device, Fifo, Socket };
    const std::vector<std::pair<const char*, Kind>> cases = {
        {"link to a character device", Kind::Device},
        {"fifo", Kind::Fifo},
        {"socket", Kind::Socket},
    };
    for (const auto& [what, kind] : cases) {
        SCOPED_TRACE(what);
        std::vector<int> fifoReaders;
        for (const char* name : {"rec.dat", "ctinfo.dat"}) {
            QFile::remove(QString::fromLatin1(name));
            switch (kind) {
            case Kind::Device:
                ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), QString::fromLatin1(name)));
                break;
            case Kind::Fifo:
                ASSERT_EQ(::mkfifo(name, 0644), 0);
                // A reader waits at the other end: anything written would arrive there.
                fifoReaders.push_back(::open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC));
                ASSERT_GE(fifoReaders.back(), 0);
                break;
            case Kind::Socket:
                bindSocket(name);
                break;
            }
        }

        const Outcome out = runAll();
        EXPECT_EQ(out.append, kIoErrorAccessDenied);
        EXPECT_EQ(out.read, kIoErrorAccessDenied);
        EXPECT_EQ(out.steps, 0);
        EXPECT_EQ(out.load, kIoErrorAccessDenied);
        EXPECT_TRUE(out.names.isEmpty());
        EXPECT_EQ(out.save, kIoErrorAccessDenied);
        for (const int reader : fifoReaders) {
            char byte = 0;
            EXPECT_LE(::read(reader, &byte, 1), 0) << "a record went into the fifo";
            ::close(reader);
        }
    }
}

TEST_F(RecordKindsTest, ALinkToAnOrdinaryFileIsFollowed)
{
    // Records kept in a synced folder, reached through links in the working directory.
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("synced")));
    const QByteArray contact = contactBytes("Alice", "+4411");
    const QByteArray history = historyBytes("t", "1", "c", "ok");
    writeFile("synced/ctinfo.dat", contact);
    writeFile("synced/rec.dat", history);
    ASSERT_TRUE(QFile::link(QStringLiteral("synced/ctinfo.dat"), QStringLiteral("ctinfo.dat")));
    ASSERT_TRUE(QFile::link(QStringLiteral("synced/rec.dat"), QStringLiteral("rec.dat")));

    const Outcome out = runAll();
    EXPECT_EQ(out.append, std::nullopt);
    EXPECT_EQ(out.read, std::nullopt);
    EXPECT_EQ(out.steps, 2);
    EXPECT_EQ(out.load, std::nullopt);
    EXPECT_EQ(out.names, QStringList{QStringLiteral("Alice")});
    EXPECT_EQ(out.save, std::nullopt);

    EXPECT_EQ(readFile("synced/rec.dat").size(), 300);
    EXPECT_EQ(readFile("synced/rec.dat").left(150), history);
    EXPECT_EQ(readFile("synced/ctinfo.dat").size(), 84);
    EXPECT_EQ(readFile("synced/ctinfo.dat").left(42), contact);
    EXPECT_TRUE(QFileInfo(QStringLiteral("ctinfo.dat")).isSymLink());
    EXPECT_TRUE(QFileInfo(QStringLiteral("rec.dat")).isSymLink());
}

TEST_F(RecordKindsTest, FilesOthersMayWriteAreRefusedAndReceiveNothing)
{
    // Pre-made in a shared folder by someone who then reads what is sent, or adds to it.
    for (const mode_t mode : {0666, 0662, 0660, 0620}) {
        SCOPED_TRACE(mode);
        const QByteArray contact = contactBytes("Alice", "+4411");
        const QByteArray history = historyBytes("t", "1", "c", "ok");
        writeFile("ctinfo.dat", contact);
        writeFile("rec.dat", history);
        ASSERT_EQ(::chmod("ctinfo.dat", mode), 0);
        ASSERT_EQ(::chmod("rec.dat", mode), 0);

        const Outcome out = runAll();
        EXPECT_EQ(out.append, kIoErrorAccessDenied);
        EXPECT_EQ(out.read, kIoErrorAccessDenied);
        EXPECT_EQ(out.steps, 0);
        EXPECT_EQ(out.load, kIoErrorAccessDenied);
        EXPECT_TRUE(out.names.isEmpty());
        EXPECT_EQ(out.save, kIoErrorAccessDenied);
        EXPECT_EQ(readFile("ctinfo.dat"), contact);
        EXPECT_EQ(readFile("rec.dat"), history);
    }
}

TEST_F(RecordKindsTest, AnotherUsersFilesAndLinksAreRefusedAndReceiveNothing)
{
    // Giving a file to another user takes root; the test runs as root in CI.
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can make another user's files";
    constexpr uid_t kOther = 65534;
    const QByteArray notes = "my private notes\n"; // 17 bytes of the user's own
    enum class Plant { OthersFile, OthersLinkToOurFile, OurLinkToOthersFile };
    const std::vector<std::pair<const char*, Plant>> cases = {
        {"another user's file, open to all", Plant::OthersFile},
        {"another user's link to the user's own file", Plant::OthersLinkToOurFile},
        {"the user's link to another user's file", Plant::OurLinkToOthersFile},
    };
    for (const auto& [what, plant] : cases) {
        SCOPED_TRACE(what);
        for (const char* name : {"rec.dat", "ctinfo.dat"}) {
            const QByteArray target = QByteArray("notes-") + name;
            QFile::remove(QString::fromLatin1(name));
            writeFile(target.constData(), notes);
            switch (plant) {
            case Plant::OthersFile:
                writeFile(name, notes);
                ASSERT_EQ(::chmod(name, 0644), 0);
                ASSERT_EQ(::lchown(name, kOther, kOther), 0);
                break;
            case Plant::OthersLinkToOurFile:
                ASSERT_EQ(::symlink(target.constData(), name), 0);
                ASSERT_EQ(::lchown(name, kOther, kOther), 0);
                break;
            case Plant::OurLinkToOthersFile:
                ASSERT_EQ(::chown(target.constData(), kOther, kOther), 0);
                ASSERT_EQ(::symlink(target.constData(), name), 0);
                break;
            }
        }

        const Outcome out = runAll();
        EXPECT_EQ(out.append, kIoErrorAccessDenied);
        EXPECT_EQ(out.read, kIoErrorAccessDenied);
        EXPECT_EQ(out.steps, 0);
        EXPECT_EQ(out.load, kIoErrorAccessDenied);
        EXPECT_TRUE(out.names.isEmpty());
        EXPECT_EQ(out.save, kIoErrorAccessDenied);
        for (const char* name : {"rec.dat", "ctinfo.dat"}) {
            EXPECT_EQ(readFile((QByteArray("notes-") + name).constData()), notes) << name;
            EXPECT_EQ(readFile(name), notes) << name;
        }
    }
}

} // namespace

// A second name for a record file, planted where the program works, would have it read out
// or grow a file the user never meant to: a file with other links is refused, with its own
// reason, and neither name receives anything.
TEST_F(RecordKindsTest, AFileWithOtherLinksIsRefusedAndReceivesNothing)
{
    const QByteArray contact = contactBytes("Alice", "+4411");
    const QByteArray history = historyBytes("t", "1", "c", "ok");
    writeFile("ctinfo.dat", contact);
    writeFile("rec.dat", history);
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("kept")));
    ASSERT_EQ(::link("ctinfo.dat", "kept/book"), 0);
    ASSERT_EQ(::link("rec.dat", "kept/history"), 0);

    const Outcome out = runAll();
    EXPECT_EQ(out.append, kIoErrorLinkedFile);
    EXPECT_EQ(out.read, kIoErrorLinkedFile);
    EXPECT_EQ(out.load, kIoErrorLinkedFile);
    EXPECT_EQ(out.save, kIoErrorLinkedFile);
    EXPECT_TRUE(out.names.isEmpty());
    EXPECT_EQ(readFile("kept/history"), history);
    EXPECT_EQ(readFile("kept/book"), contact);
    EXPECT_TRUE(ioErrorText(kIoErrorLinkedFile).contains(QStringLiteral("hard links")));

    // With one name again, the files are used.
    ASSERT_EQ(::unlink("kept/book"), 0);
    ASSERT_EQ(::unlink("kept/history"), 0);
    const Outcome alone = runAll();
    EXPECT_EQ(alone.append, std::nullopt);
    EXPECT_EQ(alone.save, std::nullopt);
}

// A working folder other users may write to lets them swap or link the record files at any
// time: records are refused there, with the reason, unless the folder is sticky.
TEST_F(RecordKindsTest, AFolderOthersMayWriteIsRefusedUnlessSticky)
{
    const struct {
        mode_t mode;
        std::optional<int> code;
    } cases[] = {
        {0777, kIoErrorSharedFolder}, {0757, kIoErrorSharedFolder}, {01777, std::nullopt},
        {0755, std::nullopt},         {0700, std::nullopt},
    };
    const QByteArray history = historyBytes("t", "1", "c", "ok");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        writeFile("rec.dat", history);
        QFile::remove(QStringLiteral("ctinfo.dat"));
        writeFile("ctinfo.dat", QByteArray());
        ASSERT_EQ(::chmod(".", c.mode), 0);
        const Outcome out = runAll();
        ASSERT_EQ(::chmod(".", 0700), 0);
        EXPECT_EQ(out.append, c.code);
        EXPECT_EQ(out.load, c.code);
        EXPECT_EQ(out.save, c.code);
        if (c.code)
            EXPECT_EQ(readFile("rec.dat"), history);
        else
            EXPECT_EQ(readFile("rec.dat").size(), 300);
    }
    EXPECT_TRUE(ioErrorText(kIoErrorSharedFolder).contains(QStringLiteral("Other users")));
}

// The book is replaced through the folder that holds it, and only while that folder still
// names the book that was checked and read: a link or another file swapped in meanwhile is
// never written through.
TEST_F(RecordKindsTest, AReplacementGoesOnlyWhereTheCheckedBookStands)
{
    const QByteArray victim = contactBytes("Mine", "+4499");
    writeFile("victim.dat", victim);
    const QByteArray kept = contactBytes("Kept", "+4400");
    const struct {
        const char* what;
        std::function<void()> swap; // between the check and the replacement
        std::optional<int> code;
    } cases[] = {
        {"nothing swapped", [] {}, std::nullopt},
        {"a link to another file swapped in",
         [] {
             ASSERT_EQ(::unlink("ctinfo.dat"), 0);
             ASSERT_EQ(::symlink("victim.dat", "ctinfo.dat"), 0);
         },
         kIoErrorAccessDenied},
        {"another file swapped in",
         [] {
             ASSERT_EQ(::rename("victim.dat", "spare.dat"), 0);
             QFile copy(QStringLiteral("spare.dat"));
             ASSERT_TRUE(copy.copy(QStringLiteral("victim.dat")));
             ASSERT_EQ(::rename("victim.dat", "ctinfo.dat"), 0);
             ASSERT_EQ(::rename("spare.dat", "victim.dat"), 0);
         },
         kIoErrorAccessDenied},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(QStringLiteral("ctinfo.dat"));
        writeFile("ctinfo.dat", contactBytes("Gone", "+4411") + kept);
        RecordFile book(kContactFileName);
        book.openExisting();
        c.swap();
        const std::optional<int> code =
            ioErrorOf([&] { book.replaceWith(kept.constData(), kept.size()); });
        book.close();
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(readFile("victim.dat"), victim);
        if (!c.code) {
            EXPECT_EQ(readFile("ctinfo.dat"), kept);
        }
        EXPECT_EQ(QDir().entryList({QStringLiteral(".ctinfo.dat*")}, QDir::Hidden | QDir::Files),
                  QStringList());
    }
}
