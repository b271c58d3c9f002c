// SPDX-License-Identifier: GPL-3.0-or-later
// `conversations` and `conversation` on real files: rec.dat, the waiting list, the kept
// messages and the contact book, numbers written in two forms.

#include "cli_process.h"

#include "records/kept_messages_file.h"
#include "records/waiting_list_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

using cli_test::ProgramRun;

namespace {

// These tests run the built program on a folder laid out like a user's own and compare what it
// prints, character for character. SetUp seeds two sent messages, a contact, one received and one
// waiting message, and run() points the program's data and settings folders and its time zone at
// that setting. Each test then asks for the list or for one conversation, so the expected texts
// rest on the seeded files. The last test first replaces the history with its own.
QByteArray field(const QByteArray& latin1, int capacity)
{
    // The capacity leaves out the length byte: "ok" in a field of 6 becomes the byte 2, the two
    // letters and four zeros, 7 bytes in all. A history record of fields 20, 20, 100 and 6 is
    // therefore 150 bytes long.
    return char(latin1.size()) + latin1 + QByteArray(capacity - latin1.size(), '\0');
}

class CliConversationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Ann's number stands here as 0151 2345678, and below without the space and in two +49
        // forms. The tests pass only if all four are taken for one person.
        write("rec.dat", field("2024-05-01 09:00:00", 20) + field("0151 2345678", 20) +
                             field("hello Ann", 100) + field("ok", 6) +
                             field("2024-05-01 09:05:00", 20) + field("030 123456", 20) +
                             field("to Bob", 100) + field("failed", 6));
        write("ctinfo.dat", field("Ann", 20) + field("01512345678", 20));
        ASSERT_TRUE(QDir().mkpath(m_dir.filePath(QStringLiteral("config/Dunmere"))));
        // The region goes with the national numbers in the files: the list test expects 030 123456
        // to be the person +4930123456.
        write("config/Dunmere/portal.ini", "[Portal]\nRegion = DE\n");
        const QString data = dataPath("");
        // The text carries ESC ]0; and BEL, the sequence that sets a terminal's title, so the
        // tests can see how control characters are printed. The space after \x07 also ends that
        // escape, which would otherwise take in the letters "bac".
        ASSERT_FALSE(records::KeptMessagesFile(data + QStringLiteral("received.jsonl"))
                         .append({records::KeptMessage{QStringLiteral("+491512345678"),
                                                       at(9, 2),
                                                       {},
                                                       QStringLiteral("hi\x1b]0;pwned\x07 back"),
                                                       at(9, 2)}}));
        records::WaitingListFile waiting(data + QStringLiteral("outbox.jsonl"));
        records::WaitingMessage later;
        later.number = QStringLiteral("+49 151 2345678");
        later.message = QStringLiteral("see you");
        // Berlin is two hours ahead of UTC in May, so this is stored as 16:00 UTC and must come
        // out as 18:00.
        later.due = at(18, 0).toUTC();
        ASSERT_FALSE(waiting.put(later));
    }

    static QDateTime at(int hour, int minute)
    {
        // The program runs in Berlin: the times its files hold are Berlin's.
        return QDateTime(QDate(2024, 5, 1), QTime(hour, minute),
                         QTimeZone(QByteArrayLiteral("Europe/Berlin")));
    }
    QString dataPath(const char* name) const
    {
        return m_dir.filePath(QStringLiteral("data/Quorvalis/") + QString::fromLatin1(name));
    }
    // Opening for writing empties a file that exists, which lets a test replace a file SetUp
    // wrote. The folder must exist already.
    void write(const char* name, const QByteArray& bytes) const
    {
        QFile file(m_dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    ProgramRun run(const QStringList& arguments) const
    {
        // The program starts in the temporary folder, where rec.dat and ctinfo.dat lie. The data
        // folder given here is the one dataPath() builds its paths in.
        return cli_test::runProgram(
            m_dir.path(), arguments, {},
            {{QStringLiteral("XDG_DATA_HOME"), m_dir.filePath(QStringLiteral("data"))},
             {QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config"))},
             {QStringLiteral("TZ"), QStringLiteral("Europe/Berlin")}});
    }

private:
    QTemporaryDir m_dir;
};

TEST_F(CliConversationsTest, TheListIsOnePersonALineNewestFirst)
{
    const ProgramRun list = run({QStringLiteral("conversations")});
    ASSERT_EQ(list.code, 0) << list.err.toStdString();
    // Ann comes first through her waiting message of 18:00, the newest of her three. The other
    // number has no contact, so it is shown as the history writes it.
    EXPECT_EQ(list.out.toStdString(), std::string("Ann\t2024-05-01 18:00\tsee you\n"
                                                  "030 123456\t2024-05-01 09:05\tto Bob\n"));
    const ProgramRun found = run({QStringLiteral("conversations"), QStringLiteral("--search"),
                                  QStringLiteral("BOB"), QStringLiteral("--json")});
    ASSERT_EQ(found.code, 0) << found.err.toStdString();
    // The search finds "to Bob" in the message text whatever the case, since this person has no
    // name. QJsonObject keeps its keys sorted, so the line can be compared as text.
    EXPECT_EQ(found.out,
              QStringLiteral(R"({"count":1,"last":"to Bob","name":"","numbers":["030 123456"],)"
                             R"("person":"+4930123456","time":"2024-05-01T09:05:00"})"
                             "\n"));
}

TEST_F(CliConversationsTest, OneConversationInTimeOrderByNameOrNumber)
{
    // The three lines come from three files: the history, the kept messages and the waiting list.
    // In plain output a middle dot stands in for each control character.
    const QString thread =
        QStringLiteral("2024-05-01 09:00\tsent\thello Ann\n"
                       "2024-05-01 09:02\treceived\thi\u00b7]0;pwned\u00b7 back\n"
                       "2024-05-01 18:00\twaiting\tsee you\n");
    for (const QString& who : {QStringLiteral("ann"), QStringLiteral("+49151 2345678")}) {
        const ProgramRun one = run({QStringLiteral("conversation"), who});
        ASSERT_EQ(one.code, 0) << one.err.toStdString();
        EXPECT_EQ(one.out.toStdString(), thread.toStdString()) << who.toStdString();
    }
    const ProgramRun json = run(
        {QStringLiteral("conversation"), QStringLiteral("0151-2345678"), QStringLiteral("--json")});
    ASSERT_EQ(json.code, 0) << json.err.toStdString();
    const QStringList lines = json.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    // JSON keeps the control characters, as escapes, where the plain output replaces them.
    EXPECT_EQ(lines[1].toStdString(), std::string(R"({"kind":"received","number":"+491512345678",)"
                                                  R"("text":"hi\u001b]0;pwned\u0007 back",)"
                                                  R"("time":"2024-05-01T09:02:00"})"));

    const ProgramRun none = run({QStringLiteral("conversation"), QStringLiteral("Carl")});
    // A person without messages gives exit code 1, while leaving out the argument, below, gives 2.
    EXPECT_EQ(none.code, 1);
    EXPECT_EQ(none.out, QString());
    EXPECT_TRUE(none.err.contains(QStringLiteral("no messages with Carl")));
    EXPECT_EQ(run({QStringLiteral("conversation")}).code, 2);
}

// The history's local times either side of the clocks going forward: each keeps its own
// offset (CET before, CEST after), so a message that came between them stays between them.
TEST_F(CliConversationsTest, LocalTimesAcrossTheClockChangeKeepTheirOrder)
{
    // The first record is 00:45 UTC and the second 01:15 UTC. Were the second read with the winter
    // offset, it would be 02:15 UTC and sort after the message that came at 01:30.
    write("rec.dat", field("2024-03-31 01:45:00", 20) + field("030 123456", 20) +
                         field("before", 100) + field("ok", 6) + field("2024-03-31 03:15:00", 20) +
                         field("030 123456", 20) + field("after", 100) + field("ok", 6));
    // 01:30 UTC is 03:30 in Berlin, a quarter of an hour after the second record.
    ASSERT_FALSE(records::KeptMessagesFile(dataPath("received.jsonl"))
                     .append({records::KeptMessage{
                         QStringLiteral("+4930123456"),
                         QDateTime(QDate(2024, 3, 31), QTime(1, 30), QTimeZone::utc()),
                         {},
                         QStringLiteral("came"),
                         QDateTime(QDate(2024, 3, 31), QTime(1, 30), QTimeZone::utc())}}));
    const ProgramRun one = run({QStringLiteral("conversation"), QStringLiteral("030 123456")});
    ASSERT_EQ(one.code, 0) << one.err.toStdString();
    EXPECT_EQ(one.out.toStdString(), std::string("2024-03-31 01:45\tsent\tbefore\n"
                                                 "2024-03-31 03:15\tsent\tafter\n"
                                                 "2024-03-31 03:30\treceived\tcame\n"));
}

} // namespace
