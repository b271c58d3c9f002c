// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/resident_code.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// The resident size of the mapping that starts at `start`, from the system's own account.
int residentKilobytes(const void* start)
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    const QByteArray head = QByteArray::number(quintptr(start), 16) + '-';
    bool inside = false;
    for (const QByteArray& line : smaps.readAll().split('\n')) {
        if (line.startsWith(head))
            inside = true;
        else if (inside && line.startsWith("Rss:"))
            return line.simplified().split(' ').value(1).toInt();
    }
    return -1;
}

// A file mapped as the loader maps a library: one mapping only read (constants), and one
// written in memory, then made read-only, as the loader does with relocated data. Letting
// go of the first loses nothing; letting go of the second would put the file's bytes back
// in place of what the program wrote.
TEST(ResidentCode, ReadOnlyMappingsGoButNoneWithAPageTheProgramWrote)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("libqv-resident-probe.so"));
    const long page = ::sysconf(_SC_PAGESIZE);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(QByteArray(int(3 * page), 'f')), 3 * page);
    }
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    auto* constants =
        static_cast<char*>(::mmap(nullptr, size_t(page), PROT_READ, MAP_PRIVATE, fd, 0));
    auto* relocated = static_cast<char*>(
        ::mmap(nullptr, size_t(page), PROT_READ | PROT_WRITE, MAP_PRIVATE, fd, 2 * page));
    ::close(fd);
    ASSERT_NE(constants, MAP_FAILED);
    ASSERT_NE(relocated, MAP_FAILED);
    // Apart in the file, so that the system never joins the two into one mapping.
    std::memset(relocated, 'w', size_t(page));
    ASSERT_EQ(::mprotect(relocated, size_t(page), PROT_READ), 0);
    ASSERT_EQ(constants[0], 'f'); // resident

    ASSERT_GT(residentKilobytes(constants), 0);
    platform::releaseResidentCode({QStringLiteral("libqv-resident-probe")});
    EXPECT_EQ(residentKilobytes(constants), 0) << "the read-only mapping stayed resident";
    EXPECT_EQ(constants[0], 'f') << "read back from the file";
    EXPECT_EQ(relocated[0], 'w') << "the written page was let go of";
    EXPECT_EQ(relocated[page - 1], 'w');

    // A name that no loaded file holds changes nothing, and the heap's return is harmless.
    platform::releaseResidentCode({QStringLiteral("no-such-library")});
    platform::returnFreeHeap();
    EXPECT_EQ(relocated[0], 'w');
    ::munmap(constants, size_t(page));
    ::munmap(relocated, size_t(page));
}

} // namespace
