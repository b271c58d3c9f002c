// SPDX-License-Identifier: GPL-3.0-or-later
#include "records_fixture.h"

#include "platform/locale_time.h"
#include "records/history_file.h"
#include "support/full_disk.h"

#include <QFile>

#include <csignal>

#include <sys/resource.h>

using namespace records;
using records_test::historyBytes;
using records_test::ioErrorOf;

namespace {

// Checks the history file rec.dat from both sides: appended records are compared with raw bytes,
// and hand-built bytes are read back through HistoryFile. The tests work on rec.dat by its bare
// name, so they depend on the working directory the fixture sets up. Append does not create the
// file, so a test that wants a record stored writes an empty or filled rec.dat first. Byte offsets
// in the checks follow from a 150-byte record of four texts, each with a length byte in front:
// send time at 0, phone at 21, content at 42, status at 143. Failures arrive as I/O codes caught
// by ioErrorOf, where nullopt means that nothing was raised.
const QDateTime kAfternoon(QDate(2000, 12, 15), QTime(15, 4, 5));
// Half a second past midnight: the hour, minute and second are zero but the time is not, so the
// midnight test also shows that milliseconds alone do not count as a time of day.
const QDateTime kMidnight(QDate(2000, 12, 15), QTime(0, 0, 0, 500));

// The text depends on the system locale, so the expected value is computed with the same platform
// call instead of being spelled out. It is cut to 20 characters, the room the send time has after
// its length byte.
QByteArray sendTimeAt(const QDateTime& when)
{
    return platform::toAnsi(platform::dateTimeText(when).left(20));
}

// Every append and read of a test goes through the one HistoryFile member, so whatever an earlier
// record leaves in its buffer could show up in a later one.
class HistoryFileTest : public records_test::RecordsTest {
protected:
    // The records handed to HistoryFile::readAll's step, as (number, phone, content, status).
    struct Seen {
        int number;
        QString phone;
        QString content;
        QString status;
    };
    // Copies the texts out during each step, so that tests can compare the records once the walk
    // is over. If the walk raises an error the collected records are lost, which is why the tests
    // of failing reads count or collect in their own step.
    std::vector<Seen> readAll()
    {
        std::vector<Seen> seen;
        history.readAll([&](int n, const HistoryRecord& record) {
            seen.push_back(
                {n, record.PhoneNum.text(), record.Content.text(), record.Status.text()});
        });
        return seen;
    }

    HistoryFile history;
};

TEST_F(HistoryFileTest, NoFileOrADirectoryRecordsNothingAndCreatesNothing)
{
    // With no rec.dat the append returns quietly: a missing file means that no history is kept,
    // and it is not an error.
    history.append(QStringLiteral("555"), QStringLiteral("hi"), QStringLiteral("ok"));
    EXPECT_FALSE(fileExists("rec.dat"));
    EXPECT_TRUE(readAll().empty());

    // A directory under the name is treated like a missing file, so the append raises no code and
    // the walk hands over nothing.
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("rec.dat")));
    EXPECT_EQ(ioErrorOf([&] {
                  history.append(QStringLiteral("555"), QStringLiteral("hi"), QStringLiteral("ok"));
              }),
              std::nullopt);
    EXPECT_TRUE(readAll().empty());
}

TEST_F(HistoryFileTest, FirstAppendToEmptyFileWritesRecordZeroByteForByte)
{
    writeFile("rec.dat", {});
    history.append(QStringLiteral("4412345"), QStringLiteral("Hello"), QStringLiteral("failed"),
                   kAfternoon);

    const QByteArray expected = historyBytes(sendTimeAt(kAfternoon), "4412345", "Hello", "failed");
    // Four length bytes plus capacities of 20, 20, 100 and 6 characters: 21 + 21 + 101 + 7 = 150.
    ASSERT_EQ(expected.size(), 150);
    EXPECT_EQ(readFile("rec.dat").toHex(' '), expected.toHex(' '));
    // The status field as the file format fixes it.
    EXPECT_EQ(readFile("rec.dat").mid(143).toHex(' '), QByteArray("06 66 61 69 6c 65 64"));
}

TEST_F(HistoryFileTest, TextsAreCutToTheirFields)
{
    struct Case {
        QString phone;
        QString message;
        int phoneLength;
        int contentLength;
    };
    // Over, exactly at and under the capacities: 25 digits are cut to 20 and 160 letters to 100,
    // while 20 and 100 pass uncut and an empty text gets length 0.
    const std::vector<Case> cases = {
        {QString(25, QLatin1Char('1')), QString(160, QLatin1Char('m')), 20, 100},
        {QString(20, QLatin1Char('2')), QString(100, QLatin1Char('n')), 20, 100},
        {QString(), QStringLiteral("x"), 0, 1},
        {QStringLiteral("7"), QString(), 1, 0},
    };
    writeFile("rec.dat", {});
    for (const Case& c : cases)
        history.append(c.phone, c.message, QStringLiteral("ok"), kAfternoon);

    const QByteArray bytes = readFile("rec.dat");
    ASSERT_EQ(bytes.size(), 150 * static_cast<qsizetype>(cases.size()));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        const QByteArray record = bytes.mid(static_cast<qsizetype>(i) * 150, 150);
        // The length byte is compared as unsigned because plain char may be signed, which would
        // turn lengths above 127 negative.
        EXPECT_EQ(static_cast<unsigned char>(record.at(21)), cases[i].phoneLength);
        EXPECT_EQ(record.mid(22, cases[i].phoneLength),
                  platform::toAnsi(cases[i].phone.left(cases[i].phoneLength)));
        EXPECT_EQ(static_cast<unsigned char>(record.at(42)), cases[i].contentLength);
        EXPECT_EQ(record.mid(43, cases[i].contentLength),
                  platform::toAnsi(cases[i].message.left(cases[i].contentLength)));
    }
}

// The longer record goes first through the same object, so leftovers in a reused buffer would show
// behind the shorter texts of the second.
TEST_F(HistoryFileTest, OkAfterFailedIsWrittenWholeAndReadsAsOk)
{
    writeFile("rec.dat", {});
    history.append(QStringLiteral("555"), QStringLiteral("a longer message"),
                   QStringLiteral("failed"), kAfternoon);
    history.append(QStringLiteral("555"), QStringLiteral("short"), QStringLiteral("ok"),
                   kAfternoon);

    const QByteArray second = readFile("rec.dat").mid(150);
    // Every byte after a text is zero: the status and the content no longer keep the earlier
    // record's "iled" and "ger message" (they once did).
    EXPECT_EQ(second.mid(143).toHex(' '), QByteArray("02 6f 6b 00 00 00 00"));
    // The whole content field: one length byte, the 5 letters of "short" and 95 zeros make 101
    // bytes.
    EXPECT_EQ(second.mid(42, 101), QByteArray("\x05short") + QByteArray(95, '\0'));

    const auto seen = readAll();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].status, QStringLiteral("ok"));
    EXPECT_EQ(seen[1].content, QStringLiteral("short"));
}

TEST_F(HistoryFileTest, AtMidnightOnlyTheDateIsStored)
{
    writeFile("rec.dat", {});
    history.append(QStringLiteral("1"), QStringLiteral("m"), QStringLiteral("ok"), kMidnight);
    // The empty step is enough: the walk is run so that buffer() below shows the record as read
    // from the file.
    history.readAll([](int, const HistoryRecord&) {});
    EXPECT_EQ(history.buffer().SendTime.text(),
              QLocale::system().toString(kMidnight.date(), QLocale::ShortFormat).left(20));
}

// The start is the old size rounded up to a multiple of 150. From 151 bytes the record starts at
// 300, and the 149 bytes between are filled with zeros.
TEST_F(HistoryFileTest, AppendGoesToTheFirstRecordBoundaryAtOrPastTheEnd)
{
    // size before -> where the new record starts; as the walk of whole records finds it.
    const std::vector<std::pair<int, int>> cases = {{0, 0},     {1, 150},   {149, 150}, {150, 150},
                                                    {151, 300}, {160, 300}, {300, 300}};
    for (const auto& [before, start] : cases) {
        SCOPED_TRACE(before);
        QByteArray old(before, '\0');
        // Letters instead of zeros, so that the old bytes can be told from the zero fill that
        // follows them.
        for (int i = 0; i < before; ++i)
            old[i] = static_cast<char>(0x41 + i % 26);
        writeFile("rec.dat", old);
        history.append(QStringLiteral("9"), QStringLiteral("c"), QStringLiteral("ok"), kAfternoon);
        const QByteArray bytes = readFile("rec.dat");
        ASSERT_EQ(bytes.size(), start + 150);
        EXPECT_EQ(bytes.left(before), old);
        EXPECT_EQ(bytes.mid(before, start - before), QByteArray(start - before, '\0'));
        // The literal is split because 9 is a hex digit: written together, the escape would run on
        // and take it in.
        EXPECT_EQ(bytes.mid(start + 21, 2), QByteArray("\x01"
                                                       "9"));
    }
}

TEST_F(HistoryFileTest, ReadHandsOverEveryRecordInOrderAcrossLargeFiles)
{
    // More records than one read of the walk takes, so the walk crosses block borders.
    QByteArray bytes;
    const int count = 1300;
    // The phone holds the index from 0 while the walk numbers records from 1, so record 98 must
    // carry phone 97. A skipped or repeated record breaks that pairing in the records after it.
    for (int i = 0; i < count; ++i)
        bytes += historyBytes("t", QByteArray::number(i), "c", i % 2 ? "ok" : "failed");
    writeFile("rec.dat", bytes);

    const auto seen = readAll();
    ASSERT_EQ(seen.size(), static_cast<std::size_t>(count));
    for (int i = 0; i < count; i += 97) {
        EXPECT_EQ(seen[i].number, i + 1);
        EXPECT_EQ(seen[i].phone, QString::number(i));
    }
    EXPECT_EQ(seen.back().number, count);
    // The last index, 1299, is odd and so was written as "ok".
    EXPECT_EQ(seen.back().status, QStringLiteral("ok"));
}

TEST_F(HistoryFileTest, PartialLastRecordFailsAfterTheWholeRecords)
{
    // 310 bytes: two whole records and 10 stray bytes. Both whole records must reach the step
    // before the error is raised.
    writeFile("rec.dat", historyBytes("t1", "111", "one", "ok") +
                             historyBytes("t2", "222", "two", "failed") + QByteArray(10, 'x'));
    std::vector<int> numbers;
    const auto code = ioErrorOf(
        [&] { history.readAll([&](int n, const HistoryRecord&) { numbers.push_back(n); }); });
    EXPECT_EQ(code, kIoErrorReadBeyondEnd);
    EXPECT_EQ(numbers, (std::vector<int>{1, 2}));
    EXPECT_EQ(ioErrorText(*code), QStringLiteral("Read beyond end of file"));
}

// The earlier sends a look at the portal's sent folder could take for a message: records
// "ok" or "unsure" of it to its number, as the file keeps them (single bytes, cut to the
// fields, the status by its length byte), and as loosely as the folder is read (a number
// ending in the same digits, the message inside a longer text, white space as it comes).
TEST_F(HistoryFileTest, SentTwinsAreTheRecordsOfTheMessageGoneOrPerhapsGone)
{
    // 34 characters of text and 126 of filler make 160, so the stored content keeps the first 100,
    // ending in 66 of the filler.
    const QString longMessage =
        QStringLiteral("A reminder long enough to be cut: ") + QString(126, QLatin1Char('x'));
    QByteArray okAfterFailed = historyBytes("t", "5551234", "Take the pills", "ok");
    // Offsets 146 to 149 are the four status bytes behind "ok". The length byte still says 2, so
    // the status must read as "ok" and not "okiled".
    okAfterFailed.replace(146, 4, "iled"); // an earlier record's rest, as older runs left it
    writeFile("rec.dat",
              historyBytes("t", "5551234", "Take the pills", "ok") +
                  historyBytes("t", "5551234", "Take the pills", "failed") +
                  historyBytes("t", "5551234", "Take the pills", "unsure") + okAfterFailed +
                  historyBytes("t", "555-1234", "Take  the\r\npills", "ok") +
                  historyBytes("t", "+1 5551234", "Reminder: Take the pills", "ok") +
                  historyBytes("t", "5551235", "Take the pills", "ok") +
                  historyBytes("t", "5551234", "take the pills", "ok") +
                  historyBytes("t", "5551234", platform::toAnsi(longMessage.left(100)), "ok") +
                  historyBytes("t", "12345678901234567890", "Long number", "ok") +
                  historyBytes("t", "5551234", "Caf\xe9 \xfc", "ok") +
                  historyBytes("t", "5551234", "? ok", "ok"));
    struct Case {
        QString number;
        QString message;
        int twins;
    };
    // The five twins of the first case are the plain "ok", the "unsure", the "ok" with old bytes
    // behind it, the dashed number with other white space, and the prefixed number with the longer
    // text. The "failed" record, the number ending in 5 and the lower-case "take" do not count, so
    // letter case matters.
    const Case cases[] = {
        {QStringLiteral("5551234"), QStringLiteral("Take the pills"), 5},
        {QStringLiteral("5559999"), QStringLiteral("Take the pills"), 0},
        // Cut to the field as the record was.
        {QStringLiteral("5551234"), longMessage, 1},
        {QStringLiteral("1234567890123456789012345"), QStringLiteral("Long number"), 1},
        // In the single-byte set, where a character it cannot hold is "?".
        {QStringLiteral("5551234"), QStringLiteral("Caf\u00e9 \u00fc"), 1},
        {QStringLiteral("5551234"), QStringLiteral("\u03a9 ok"), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        EXPECT_EQ(history.sentTwins(c.number, c.message), c.twins);
    }

    // An empty history has none; with no history at all nothing can be said.
    writeFile("rec.dat", {});
    // Zero and nullopt are different answers: zero says the history was looked through and holds
    // no twin, nullopt that there was no history to look through.
    EXPECT_EQ(history.sentTwins(QStringLiteral("5551234"), QStringLiteral("Take the pills")), 0);
    ASSERT_TRUE(QFile::remove(QStringLiteral("rec.dat")));
    EXPECT_EQ(history.sentTwins(QStringLiteral("5551234"), QStringLiteral("Take the pills")),
              std::nullopt);
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("rec.dat")));
    EXPECT_EQ(history.sentTwins(QStringLiteral("5551234"), QStringLiteral("Take the pills")),
              std::nullopt);
    // The directory has to go before an ordinary file can be written under the same name.
    ASSERT_TRUE(QDir().rmdir(QStringLiteral("rec.dat")));

    // A partial last record may be a twin cut short: the count fails rather than miss it.
    writeFile("rec.dat",
              historyBytes("t", "5551234", "Take the pills", "ok") + QByteArray(10, 'x'));
    // The whole record before the stray bytes is a twin, yet the call must fail instead of
    // returning 1.
    EXPECT_EQ(ioErrorOf([&] {
                  history.sentTwins(QStringLiteral("5551234"), QStringLiteral("Take the pills"));
              }),
              kIoErrorReadBeyondEnd);
}

TEST_F(HistoryFileTest, LengthByteBeyondCapacityIsReadAsTheCapacity)
{
    QByteArray record = historyBytes("t", "123", "c", "ok");
    record[21] = static_cast<char>(0xFF); // PhoneNum claims 255 characters
    record[42] = static_cast<char>(101);  // Content one more than it holds
    record[143] = static_cast<char>(7);   // Status runs past the end of the record
    writeFile("rec.dat", record);
    const auto seen = readAll();
    ASSERT_EQ(seen.size(), 1u);
    // The expected text is all 20 bytes of the field, including those behind "123", because a
    // claimed length of 255 is lowered to the capacity and not rejected.
    EXPECT_EQ(seen[0].phone, platform::fromAnsi(record.mid(22, 20)));
    EXPECT_EQ(seen[0].content.size(), 100);
    EXPECT_EQ(seen[0].status, platform::fromAnsi(record.mid(144, 6)));
}

TEST_F(HistoryFileTest, ReadOnlyFileIsAccessDeniedForAppendAndRead)
{
    const QByteArray old = historyBytes("t", "1", "c", "ok");
    writeFile("rec.dat", old);
    records_test::makeReadOnly("rec.dat");
    std::optional<int> appendCode;
    std::optional<int> readCode;
    int steps = 0;
    {
        // Root passes over permission bits, so the calls run with privileges dropped. The codes
        // are declared outside this block so they can be checked after it ends.
        records_test::Unprivileged nobody;
        if (!nobody.active())
            GTEST_SKIP() << "cannot drop privileges";
        appendCode = ioErrorOf([&] {
            history.append(QStringLiteral("2"), QStringLiteral("d"), QStringLiteral("ok"));
        });
        readCode = ioErrorOf([&] { history.readAll([&](int, const HistoryRecord&) { ++steps; }); });
    }
    EXPECT_EQ(appendCode, kIoErrorAccessDenied);
    // Reading is refused as well, before any step runs: the walk does not fall back to opening the
    // file for reading alone.
    EXPECT_EQ(readCode, kIoErrorAccessDenied);
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(readFile("rec.dat"), old);
}

TEST_F(HistoryFileTest, FullDeviceIsDiskFull)
{
    const FullDisk disk;
    if (!disk.active())
        GTEST_SKIP() << "cannot mount a small file system";
    ASSERT_TRUE(QFile::link(disk.emptyFile(), QStringLiteral("rec.dat")));
    EXPECT_EQ(ioErrorOf([&] {
                  history.append(QStringLiteral("1"), QStringLiteral("m"), QStringLiteral("ok"));
              }),
              kIoErrorDiskFull);
}

TEST_F(HistoryFileTest, WriteCutShortIsDiskFullAndLeavesTheFileAsItWas)
{
    const QByteArray old =
        historyBytes("t1", "111", "one", "ok") + historyBytes("t2", "222", "two", "failed");
    writeFile("rec.dat", old);

    // The limit lets the system store part of the record, then refuses the rest.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process. Ignored, it lets the write past the limit fail with an
    // error that the append can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tight = saved;
    // The file holds 300 bytes, so 50 of the new record's 150 fit. Only the soft limit is lowered,
    // which lets the process raise it again afterwards without privileges.
    tight.rlim_cur = 350;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
    const auto code = ioErrorOf([&] {
        history.append(QStringLiteral("3"), QStringLiteral("three"), QStringLiteral("ok"));
    });
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(code, kIoErrorDiskFull);
    // The torn part is taken back: no half record for the next append to leave behind.
    EXPECT_EQ(readFile("rec.dat"), old);
    history.append(QStringLiteral("4"), QStringLiteral("four"), QStringLiteral("ok"));
    // Three whole records. Had the 50 torn bytes stayed, the next append would have started at the
    // boundary 450 and left 600 bytes.
    EXPECT_EQ(readFile("rec.dat").size(), 450);
}

TEST_F(HistoryFileTest, AppendThatWouldPassTwoGibibytesIsRefusedUntouched)
{
    // The sum is done in 64 bits because 2^31 does not fit a 32-bit int. The next record boundary
    // is 2147483550, so the record would end at 2147483700, 52 bytes past the limit.
    const qint64 size = (qint64(1) << 31) - 100;
    {
        QFile file(QStringLiteral("rec.dat"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(size)); // sparse: costs no disk space
    }
    EXPECT_EQ(ioErrorOf([&] {
                  history.append(QStringLiteral("1"), QStringLiteral("m"), QStringLiteral("ok"));
              }),
              kIoErrorDiskFull);
    EXPECT_EQ(QFile(QStringLiteral("rec.dat")).size(), size);
}

TEST(IoErrorCodes, SystemErrorsMapToTheRuntimeCodes)
{
    // Several system errors share one code, and one without a code of its own becomes 1000 plus
    // its number, as EIO does here.
    const std::vector<std::pair<int, int>> cases = {
        {ENOENT, 2},  {ENOTDIR, 3}, {ENAMETOOLONG, 3}, {EMFILE, 4},   {ENFILE, 4},
        {EACCES, 5},  {EPERM, 5},   {EROFS, 5},        {ENOSPC, 101}, {EDQUOT, 101},
        {EFBIG, 101}, {EBADF, 103}, {EIO, 1000 + EIO},
    };
    for (const auto& [error, code] : cases)
        EXPECT_EQ(ioErrorCode(platform::fileErrorFromSystem(error)), code) << error;
    // A code without a wording of its own is shown by its number; 1005 is what EIO, 5 on Linux,
    // maps to.
    EXPECT_EQ(ioErrorText(1005), QStringLiteral("I/O error 1005"));
}

} // namespace
