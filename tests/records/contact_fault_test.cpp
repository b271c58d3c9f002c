// SPDX-License-Identifier: GPL-3.0-or-later
// The contact book's save when the disk is full: the error is raised, and the records
// already in the file keep their bytes.

#include "records_fixture.h"

#include "records/contact_book.h"
#include "support/full_disk.h"

#include <csignal>

#include <sys/resource.h>

using namespace records;
using records_test::contactBytes;
using records_test::ioErrorOf;

namespace {

// While it lives, no file of this process may grow past `bytes`: a write beyond that is
// cut short, as on a disk that fills up meanwhile.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit tight = m_saved;
        tight.rlim_cur = bytes;
        m_active = ::setrlimit(RLIMIT_FSIZE, &tight) == 0;
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool active() const { return m_active; }

private:
    rlimit m_saved{};
    void (*m_oldHandler)(int) = nullptr;
    bool m_active = false;
};

class ContactFaultTest : public records_test::RecordsTest {
protected:
    void TearDown() override
    {
        book.release();
        RecordsTest::TearDown();
    }

    // The save as the editor runs it: loading first, then OK.
    std::optional<int> loadThenSave(int overwriteIndex)
    {
        return ioErrorOf([this, overwriteIndex] {
            book.loadNames([](const QString&) {});
            book.save(overwriteIndex, QStringLiteral("Dora"), QStringLiteral("+4444"));
        });
    }

    ContactBook book;

    const QByteArray twoContacts = contactBytes("Alice", "+4411") + contactBytes("Bob", "+4422");
};

TEST_F(ContactFaultTest, FullDeviceIsDiskFull)
{
    const FullDisk disk;
    if (!disk.active())
        GTEST_SKIP() << "cannot mount a small file system";
    ASSERT_TRUE(QFile::link(disk.emptyFile(), QStringLiteral("ctinfo.dat")));
    EXPECT_EQ(loadThenSave(-1), kIoErrorDiskFull);
}

TEST_F(ContactFaultTest, WriteCutShortIsDiskFullAndLeavesTheFileAsItWas)
{
    writeFile("ctinfo.dat", twoContacts);
    std::optional<int> code;
    {
        // The system stores part of the appended record, then refuses the rest.
        const FileSizeLimit limit(100);
        ASSERT_TRUE(limit.active());
        code = loadThenSave(-1);
    }

    EXPECT_EQ(code, kIoErrorDiskFull);
    EXPECT_EQ(readFile("ctinfo.dat"), twoContacts);
}

TEST_F(ContactFaultTest, OverwriteOnAFullDiskStillSucceedsInPlace)
{
    // Overwriting needs no new space, so the limit at the current size does not stop it.
    writeFile("ctinfo.dat", twoContacts);
    std::optional<int> code;
    {
        const FileSizeLimit limit(84);
        ASSERT_TRUE(limit.active());
        code = loadThenSave(1);
    }

    EXPECT_EQ(code, std::nullopt);
    const QByteArray after = readFile("ctinfo.dat");
    ASSERT_EQ(after.size(), 84);
    EXPECT_EQ(after.left(42), twoContacts.left(42));
    EXPECT_EQ(after.mid(42, 1), QByteArray(1, 4));
    EXPECT_EQ(after.mid(43, 4), QByteArray("Dora"));
}

} // namespace
