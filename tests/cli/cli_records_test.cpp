// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli_process.h"

#include "platform/locale_time.h"
#include "platform/message_templates.h"
#include "platform/settings.h"
#include "records/contact_book.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <unistd.h>

#include <sys/stat.h>

using cli_test::ProgramRun;

namespace {

// The records' times are written in the locale; ISO 8601 times carry the zone's offset.
const QList<QPair<QString, QString>> kUsLocale = {
    {QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8")},
    {QStringLiteral("TZ"), QStringLiteral("Europe/Berlin")}};

// Short-string bytes: length, the Windows-1252 text, zero bytes to the capacity.
QByteArray field(const QByteArray& latin1, int capacity)
{
    // The length byte comes first, then the text, then zeros: field("Bo", 20) is 21 bytes, namely
    // 2, 'B', 'o' and 18 zeros. The text must not be longer than the capacity. A longer one gets
    // no padding and is not cut, so the fields after it would start at the wrong offset.
    QByteArray out(1, static_cast<char>(latin1.size()));
    out += latin1;
    out += QByteArray(capacity - latin1.size(), '\0');
    return out;
}

QByteArray historyRecord(const QString& time, const char* phone, const char* message,
                         const char* status)
{
    // A record is 21 + 21 + 101 + 7 = 150 bytes, with no separator before the next one, so a
    // reader finds record n at 150 * n. "failed" fills the status field exactly. The time is
    // passed on as it stands, which lets a test store text that is no time at all.
    return field(time.toLatin1(), 20) + field(phone, 20) + field(message, 100) + field(status, 6);
}

// Each test gets a temporary folder of its own, which is passed to the program as the place to run
// in. The test writes rec.dat or ctinfo.dat there, runs the program, and checks the exit code,
// both output streams and the bytes left on disk. The files carry over from one run to the next
// within a test, so the order of the runs matters wherever a command changes them.
class CliRecordsTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test goes on without its
    // folder.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString dir() const { return m_dir.path(); }
    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    // Replaces the whole file, so a test may write the same name again for its next step. The
    // function returns void because ASSERT_* needs that; a failed assertion leaves this function
    // but not the test that called it. The QFile closes at the end of the scope, so the bytes are
    // on disk before the program is started.
    void writeFile(const char* name, const QByteArray& bytes) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    // An empty result can mean an empty file, a missing one or one that cannot be opened. A test
    // that has to tell these apart needs a further check.
    QByteArray readFile(const char* name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Standard input is empty here; a test that feeds input calls cli_test::runProgram itself. An
    // env given by the caller takes the place of kUsLocale and is not added to it, so a test that
    // wants one more variable has to start from a copy of kUsLocale.
    ProgramRun run(const QStringList& arguments,
                   const QList<QPair<QString, QString>>& env = kUsLocale)
    {
        return cli_test::runProgram(dir(), arguments, {}, env);
    }

private:
    // Deletes the folder and what the test left in it when the fixture is destroyed.
    QTemporaryDir m_dir;
};

// The moment as the program writes it in rec.dat under en_US.
QString usTime(const QDateTime& moment)
{
    // The cut to 20 characters matches the capacity of the time field in historyRecord. Tests also
    // use the result as the text expected in the table, so both sides have the same cut.
    return platform::dateTimeText(moment, QLocale(QStringLiteral("en_US"))).left(20);
}

// The moment's wall time as the program gives it in ISO 8601 under Europe/Berlin.
QString isoBerlinTime(const QDateTime& moment)
{
    // Takes over just the date and the clock time and places them in Berlin, whatever zone the
    // moment itself carries. That mirrors the record, whose text holds a wall time without a zone.
    const QDateTime wall(moment.date(), moment.time(),
                         QTimeZone(QByteArrayLiteral("Europe/Berlin")));
    // The offset depends on the date: 14 December 2026 gives +01:00, while a day in April gives
    // +02:00. It is therefore computed for the moment at hand and not written as a constant.
    return wall.toOffsetFromUtc(wall.offsetFromUtc()).toString(Qt::ISODate);
}

// Adds a history of four records that cover the awkward cases: quotes and a comma in a message, a
// line break in a message, a time that is not a time, and a record at midnight. Tests that need
// other records write rec.dat again, reusing t1 to t3 as valid times.
class HistoryCommandTest : public CliRecordsTest {
protected:
    void SetUp() override
    {
        // The base class checks the folder first, since the write below needs it. t1 to t3 are
        // declared further down but are members, so they are already set when SetUp runs.
        CliRecordsTest::SetUp();
        writeFile("rec.dat",
                  historyRecord(t1, "5551234", "Dinner at 8, bring \"wine\"", "ok") +
                      historyRecord(t2, "+4915550000", "line one\r\nline two", "failed") +
                      historyRecord(QStringLiteral("garbled"), "5559999", "Wine, whenever", "ok") +
                      historyRecord(t3, "5551234", "plain", "ok"));
    }

    // A morning, an afternoon and a midnight time on three successive days. A bound at a day's
    // start or end thus has records on both sides of it.
    const QString t1 = usTime(QDateTime(QDate(2026, 12, 14), QTime(9, 15, 2)));
    const QString t2 = usTime(QDateTime(QDate(2026, 12, 15), QTime(15, 4, 5)));
    const QString t3 = usTime(QDateTime(QDate(2026, 12, 16), QTime(0, 0)));
};

TEST_F(HistoryCommandTest, CsvAndJsonQuoteWhatTheyMustAndGiveIsoTimes)
{
    // The message with quotes is enclosed and its inner quotes are doubled. The one with a line
    // break is enclosed too and keeps its CR LF as data, so a single record spans two lines of the
    // output. The text "garbled" stands in the time column unchanged, because there is no time to
    // convert.
    const ProgramRun all = run({QStringLiteral("history"), QStringLiteral("--csv")});
    EXPECT_EQ(all.code, 0) << all.err.toStdString();
    EXPECT_EQ(all.out, QStringLiteral("time,number,message,status\r\n"
                                      "2026-12-14T09:15:02+01:00,5551234,\"Dinner at 8, bring "
                                      "\"\"wine\"\"\",ok\r\n"
                                      "2026-12-15T15:04:05+01:00,+4915550000,\"line one\r\nline "
                                      "two\",failed\r\n"
                                      "garbled,5559999,\"Wine, whenever\",ok\r\n"
                                      "2026-12-16T00:00:00+01:00,5551234,plain,ok\r\n"));

    // With one record left by the filter, the output is still an array. The line break of the
    // message has to appear as the escapes \r\n, since JSON allows no raw control characters
    // inside a string.
    const ProgramRun json = run({QStringLiteral("history"), QStringLiteral("--json"),
                                 QStringLiteral("--status"), QStringLiteral("failed")});
    EXPECT_EQ(json.code, 0) << json.err.toStdString();
    EXPECT_EQ(json.out, QStringLiteral("[\n{\"time\":\"2026-12-15T15:04:05+01:00\","
                                       "\"number\":\"+4915550000\",\"message\":\"line "
                                       "one\\r\\nline two\",\"status\":\"failed\"}\n]\n"));
    const ProgramRun none = run({QStringLiteral("history"), QStringLiteral("--json"),
                                 QStringLiteral("--status"), QStringLiteral("unsure")});
    // No match still gives a valid, empty JSON array, so a script can parse the output without a
    // special case.
    EXPECT_EQ(none.out, QStringLiteral("[\n]\n"));
}

TEST_F(HistoryCommandTest, SearchAndDatesFilterTheTableAndKeepUnreadableTimes)
{
    // One set of filter options and the phone numbers that should remain. Records 1 and 4 share
    // the number 5551234, so it is the position in the list that tells which of them is meant.
    struct Case {
        QStringList arguments;
        QStringList numbers; // the rows shown, by number, in order
    };
    // "WINE" finds "wine" and "Wine", so the search ignores letter case, and "+49" shows that it
    // looks at numbers too. An --until with a bare date includes that whole day: 2026-12-14 keeps
    // the record of 09:15:02. A bound with a time includes its own second, as 15:04:05 keeps the
    // record of exactly that time. Record 3, with its garbled time, passes every date bound but is
    // still subject to --search and --status.
    const Case cases[] = {
        {{QStringLiteral("--search"), QStringLiteral("WINE")}, {"5551234", "5559999"}},
        {{QStringLiteral("--search"), QStringLiteral("+49")}, {"+4915550000"}},
        {{QStringLiteral("--since"), QStringLiteral("2026-12-15")},
         {"+4915550000", "5559999", "5551234"}},
        {{QStringLiteral("--until"), QStringLiteral("2026-12-14")}, {"5551234", "5559999"}},
        {{QStringLiteral("--since"), QStringLiteral("12/15/26"), QStringLiteral("--until"),
          QStringLiteral("2026-12-15T15:04:05")},
         {"+4915550000", "5559999"}},
        {{QStringLiteral("--search"), QStringLiteral("nothing like it")}, {}},
        {{QStringLiteral("--status"), QStringLiteral("failed")}, {"+4915550000"}},
        {{QStringLiteral("--status"), QStringLiteral("ok"), QStringLiteral("--search"),
          QStringLiteral("wine")},
         {"5551234", "5559999"}},
        {{QStringLiteral("--status"), QStringLiteral("unsure"), QStringLiteral("--status"),
          QStringLiteral("failed")},
         {"+4915550000"}},
    };
    for (const Case& c : cases) {
        const ProgramRun shown = run(QStringList{QStringLiteral("history")} << c.arguments);
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        ASSERT_EQ(shown.code, 0) << shown.err.toStdString();
        // The output ends with a line break, which would otherwise leave an empty last entry that
        // looks like a row.
        QStringList lines = shown.out.split(u'\n', Qt::SkipEmptyParts);
        // The heading is expected even where no record matches, as in the case that searches for
        // "nothing like it".
        ASSERT_FALSE(lines.isEmpty());
        const QString header = lines.takeFirst();
        ASSERT_TRUE(header.startsWith(QStringLiteral("Time")));
        // The column positions are read from the heading and not fixed here, so the test does not
        // depend on the widths the program chooses.
        const qsizetype numberColumn = header.indexOf(QStringLiteral("Number"));
        const qsizetype statusColumn = header.indexOf(QStringLiteral("Status"));
        QStringList numbers;
        for (const QString& line : lines) {
            // Aligned: every row has its number and status under the headings, and a
            // message's line break does not break the row.
            numbers << line.mid(numberColumn).section(u' ', 0, 0);
            // Compares everything from the status column to the end of the line, so the status
            // must be the last column with no blanks after it. A message that broke its row would
            // leave a line that fails here.
            EXPECT_TRUE(line.mid(statusColumn) == QStringLiteral("ok") ||
                        line.mid(statusColumn) == QStringLiteral("failed"))
                << line.toStdString();
        }
        // Checks which rows are shown, how many, and their order, in one comparison.
        EXPECT_EQ(numbers, c.numbers);
    }

    // A date that cannot be read in the user's own option is a usage mistake with exit code 2. An
    // unreadable time in the file, as above, still ends with 0.
    const ProgramRun badDate =
        run({QStringLiteral("history"), QStringLiteral("--since"), QStringLiteral("soon")});
    EXPECT_EQ(badDate.code, 2);
    EXPECT_TRUE(badDate.err.contains(QStringLiteral("'soon' is not a date")));
}

// One history written under three locales (the desktop in German and in US English, a cron
// job under C), read under each of them and under a locale of none: a date bound gives
// the same records everywhere, and the record whose time no form reads is shown and
// reported on standard error, or with --strict ends the command.
TEST_F(CliRecordsTest, DateBoundsGiveTheSameRecordsUnderEveryLocale)
{
    // Writes a time as the program would under the given locale, cut to the 20 characters of the
    // time field like usTime.
    const auto written = [](const char* locale, QDate date, QTime time) {
        return platform::dateTimeText(QDateTime(date, time), QLocale(QLatin1String(locale)))
            .left(20);
    };
    // The records sit at the edges of the window used below. 1001 is one second before 1 December
    // begins and 1002 is its first second; 1005 is the last second of 15 December and 1006 is one
    // second past the following midnight. Shifting a bound by a day, or swapping day and month,
    // would change the set of numbers shown.
    writeFile(
        "rec.dat",
        historyRecord(written("C", QDate(2026, 11, 30), QTime(23, 59, 59)), "1001", "a", "ok") +
            historyRecord(written("de_DE", QDate(2026, 12, 1), QTime(0, 0)), "1002", "b", "ok") +
            historyRecord(written("en_US", QDate(2026, 12, 15), QTime(15, 4, 5)), "1003", "c",
                          "ok") +
            historyRecord(QStringLiteral("soon-ish"), "1004", "d", "ok") +
            historyRecord(written("C", QDate(2026, 12, 15), QTime(23, 59, 59)), "1005", "e", "ok") +
            historyRecord(written("de_DE", QDate(2026, 12, 16), QTime(0, 0, 1)), "1006", "f",
                          "ok"));
    // The same arguments serve the plain and the strict run, so the two differ in --strict alone.
    const QStringList window{QStringLiteral("history"),    QStringLiteral("--since"),
                             QStringLiteral("2026-12-01"), QStringLiteral("--until"),
                             QStringLiteral("2026-12-15"), QStringLiteral("--csv")};
    for (const char* locale : {"C.UTF-8", "de_DE.UTF-8", "en_US.UTF-8", "fr_FR.UTF-8"}) {
        SCOPED_TRACE(locale);
        // With UTC the expected times end in Z under each locale, which leaves the locale as the
        // only thing that varies between the rounds.
        const QList<QPair<QString, QString>> env = {
            {QStringLiteral("LC_ALL"), QString::fromLatin1(locale)},
            {QStringLiteral("TZ"), QStringLiteral("UTC")}};
        const ProgramRun shown = run(window, env);
        ASSERT_EQ(shown.code, 0) << shown.err.toStdString();
        EXPECT_EQ(shown.out, QStringLiteral("time,number,message,status\r\n"
                                            "2026-12-01T00:00:00Z,1002,b,ok\r\n"
                                            "2026-12-15T15:04:05Z,1003,c,ok\r\n"
                                            "soon-ish,1004,d,ok\r\n"
                                            "2026-12-15T23:59:59Z,1005,e,ok\r\n"));
        // The position counts from 1 over the whole file, including records the filter drops:
        // "soon-ish" is record 4 of the file but the third row shown. The comparison is exact, so
        // no other warning may appear beside this one.
        EXPECT_EQ(shown.err.trimmed(),
                  QStringLiteral("quorvalis: history: 1 record(s) with a time in no known "
                                 "form, the first record 4, 'soon-ish'; shown whatever "
                                 "--since/--until say"));

        // The rows before record 4 are already written when the strict run ends, so 1002 and 1003
        // appear while 1005, which lies in the window, does not. A caller has to look at the exit
        // code to know that the output is incomplete.
        const ProgramRun strict = run(QStringList(window) << QStringLiteral("--strict"), env);
        EXPECT_EQ(strict.code, 1);
        EXPECT_EQ(strict.out, QStringLiteral("time,number,message,status\r\n"
                                             "2026-12-01T00:00:00Z,1002,b,ok\r\n"
                                             "2026-12-15T15:04:05Z,1003,c,ok\r\n"));
        EXPECT_TRUE(strict.err.contains(QStringLiteral("record 4, 'soon-ish' is in no known form")))
            << strict.err.toStdString();

        const ProgramRun since = run(
            {QStringLiteral("history"), QStringLiteral("--since"), QStringLiteral("2026-12-16")},
            env);
        EXPECT_EQ(since.code, 0);
        // Every number in this file contains "100" once, so the count is the number of rows: 1004,
        // whose time is unreadable, and 1006. A third match would mean that an earlier record had
        // slipped past the bound.
        EXPECT_EQ(since.out.count(QStringLiteral("100")), 2) << since.out.toStdString();
        EXPECT_TRUE(since.out.contains(QStringLiteral("1006")));
    }
}

// Records the program wrote on Windows carry that desktop's short dates. A date bound picks
// them by their real dates under every locale; the day-and-month order of the British and
// US files comes from their own records; a file that cannot settle it is read in this
// locale's order, said once; each warning is a line of its own.
TEST_F(CliRecordsTest, WindowsShortDatesFilterByTheirDatesUnderEveryLocale)
{
    // A history in the date style of one country, with a name for the trace of a failure.
    struct File {
        const char* name;
        QByteArray records;
    };
    // Gives a pair of records around the bound of 1 December: the first is from 1 November, the
    // second from 15 December.
    const auto two = [](const char* before, const char* inside) {
        return historyRecord(QString::fromLatin1(before), "1001", "before", "ok") +
               historyRecord(QString::fromLatin1(inside), "1002", "inside", "ok");
    };
    // Two of the files use slashes and can be told apart by the second record alone. 15/12 has no
    // month 15, so the day comes first; 12/15 means the reverse. The order found there also holds
    // for the first record, 01/11 or 11/1, which would be ambiguous by itself. The dots and dashes
    // of the other two are read day first.
    const File files[] = {
        {"German", two("01.11.2026 09:15:00", "15.12.2026 09:15:00")},
        {"British", two("01/11/2026 09:15:00", "15/12/2026 09:15:00")},
        {"US", two("11/1/2026 09:15:00", "12/15/2026 09:15:00")},
        {"Dutch", two("1-11-2026 09:15:00", "15-12-2026 09:15:00")},
    };
    const QStringList since{QStringLiteral("history"), QStringLiteral("--since"),
                            QStringLiteral("2026-12-01"), QStringLiteral("--csv")};
    for (const char* locale : {"C.UTF-8", "de_DE.UTF-8", "en_US.UTF-8"}) {
        const QList<QPair<QString, QString>> env = {
            {QStringLiteral("LC_ALL"), QString::fromLatin1(locale)},
            {QStringLiteral("TZ"), QStringLiteral("UTC")}};
        for (const File& file : files) {
            SCOPED_TRACE(std::string(locale) + ", " + file.name);
            // Overwrites the history of the previous round, so a run sees the records of one
            // country and nothing else.
            writeFile("rec.dat", file.records);
            const ProgramRun shown = run(since, env);
            EXPECT_EQ(shown.code, 0);
            EXPECT_EQ(shown.out, QStringLiteral("time,number,message,status\r\n"
                                                "2026-12-15T09:15:00Z,1002,inside,ok\r\n"));
            // No message at all: the order was settled by the file, so nothing had to be assumed,
            // even where the locale's own order is the opposite one.
            EXPECT_EQ(shown.err, QString());
        }

        // Nothing settles the order: this locale's, said once; an unreadable record is
        // counted on a line of its own.
        SCOPED_TRACE(locale);
        // No number in these dates is above 12, so both orders are possible. Day first they are 1
        // November and 2 December, and the second passes the bound. Month first they are 11
        // January and 12 February, and neither does. The choice of order is thus visible in the
        // rows.
        writeFile("rec.dat",
                  historyRecord(QStringLiteral("01/11/2026 09:15:00"), "1001", "a", "ok") +
                      historyRecord(QStringLiteral("02/12/2026 09:15:00"), "1002", "b", "ok") +
                      historyRecord(QStringLiteral("who knows"), "1003", "c", "ok"));
        const ProgramRun guessed = run(since, env);
        EXPECT_EQ(guessed.code, 0);
        // Of the three locales only US English puts the month first; the C locale is expected to
        // read the day first, as German does.
        const bool monthFirst = QLatin1String(locale) == QLatin1String("en_US.UTF-8");
        EXPECT_EQ(guessed.out,
                  QStringLiteral("time,number,message,status\r\n") +
                      (monthFirst ? QStringLiteral("")
                                  : QStringLiteral("2026-12-02T09:15:00Z,1002,b,ok\r\n")) +
                      QStringLiteral("who knows,1003,c,ok\r\n"));
        // The whole text is compared, which fixes the sequence as well: the note about the order
        // comes before the count of unreadable times. Two records are ambiguous, yet the note
        // appears once and quotes the first of them.
        EXPECT_EQ(guessed.err,
                  QStringLiteral("quorvalis: history: nothing in the file says whether dates "
                                 "such as 01/11/2026 give the day or the month first: read %1 "
                                 "first, as this locale writes them\n"
                                 "quorvalis: history: 1 record(s) with a time in no known "
                                 "form, the first record 3, 'who knows'; shown whatever "
                                 "--since/--until say\n")
                      .arg(monthFirst ? QStringLiteral("the month") : QStringLiteral("the day")));
    }
}

TEST_F(HistoryCommandTest, CsvGuardsFormulaStartsAndRawWritesEveryCellAsItIs)
{
    // Replaces the history of SetUp. The messages begin with '=', '@' and '-', characters a
    // spreadsheet may take for the start of a formula, and two of the numbers begin with '+' and
    // '-'.
    writeFile("rec.dat",
              historyRecord(t1, "+15551234", "=HYPERLINK(\"http://x.test\",\"click\")", "ok") +
                  historyRecord(t2, "-5551234", "@SUM(1+1)", "failed") +
                  historyRecord(t3, "5551234", "-12.50", "ok"));
    // The two formula-like messages get an apostrophe in front. In the first one it stands inside
    // the quotes, because it becomes part of the cell. "-12.50" is a plain number and stays as it
    // is, and so do the phone numbers, where an apostrophe would spoil the value for other
    // programs.
    const QString guarded = QStringLiteral(
        "time,number,message,status\r\n"
        "2026-12-14T09:15:02+01:00,+15551234,\"'=HYPERLINK(\"\"http://x.test\"\",\"\""
        "click\"\")\",ok\r\n"
        "2026-12-15T15:04:05+01:00,-5551234,'@SUM(1+1),failed\r\n"
        "2026-12-16T00:00:00+01:00,5551234,-12.50,ok\r\n");
    const ProgramRun safe = run({QStringLiteral("history"), QStringLiteral("--csv")});
    EXPECT_EQ(safe.code, 0) << safe.err.toStdString();
    EXPECT_EQ(safe.out.toStdString(), guarded.toStdString());

    const ProgramRun raw =
        run({QStringLiteral("history"), QStringLiteral("--csv"), QStringLiteral("--raw")});
    EXPECT_EQ(raw.code, 0) << raw.err.toStdString();
    // The raw text is derived by deleting the apostrophes from the guarded one. That works because
    // none of the records has an apostrophe of its own; a message such as "don't" added above
    // would break the comparison. The temporary copy is needed since remove() changes the string
    // it is called on.
    EXPECT_EQ(raw.out.toStdString(), QString(guarded).remove(QLatin1Char('\'')).toStdString());
}

TEST_F(HistoryCommandTest, ATornFileShowsWhatWasReadAndFailsOtherFilesAreReported)
{
    // Two complete records of 150 bytes, then 10 bytes that begin a third and cannot fill it.
    writeFile("rec.dat", historyRecord(t1, "5551234", "first", "ok") +
                             historyRecord(t2, "5551235", "second", "ok") + QByteArray(10, 'x'));
    const ProgramRun torn = run({QStringLiteral("history"), QStringLiteral("--csv")});
    EXPECT_EQ(torn.code, 1);
    // Three line ends are the heading and the two complete records. What could be read is still
    // delivered, and exit code 1 with the message tells that the file is damaged.
    EXPECT_EQ(torn.out.count(QStringLiteral("\r\n")), 3);
    EXPECT_TRUE(torn.err.contains(QStringLiteral("rec.dat: Read beyond end of file")));

    // The torn file has to go first, as the next run is about a folder without any history. That
    // is no failure: exit code 0, a note on standard error and not even a heading on standard
    // output.
    ASSERT_TRUE(QFile::remove(path("rec.dat")));
    const ProgramRun none = run({QStringLiteral("history")});
    EXPECT_EQ(none.code, 0);
    EXPECT_TRUE(none.out.isEmpty());
    EXPECT_TRUE(none.err.contains(QStringLiteral("no rec.dat")));

    // A folder takes the file's name, which is possible because the file was removed above. The
    // path exists but cannot hold records, so unlike a missing file it is a failure.
    ASSERT_TRUE(QDir(dir()).mkdir(QStringLiteral("rec.dat")));
    const ProgramRun folder = run({QStringLiteral("history")});
    EXPECT_EQ(folder.code, 1);
    EXPECT_TRUE(folder.err.contains(QStringLiteral("rec.dat is not an ordinary file")));
}

// A history far larger than a block of the streamed read comes out whole and in file
// order, as CSV (times in ISO 8601) and as a table whose rows all stay aligned under the header.
TEST_F(CliRecordsTest, HistoryOfAFileOfManyBlocksComesOutWholeAndInOrder)
{
    // At 150 bytes a record this makes a file of 7.5 million bytes.
    constexpr int kRecords = 50000;
    // The start at half past the minute keeps every record clear of midnight by 30 seconds, so a
    // date bound never falls exactly on one. The records run into April and so cross the start of
    // summer time in Berlin on 29 March 2026, where the expected offset changes from +01:00 to
    // +02:00.
    const QDateTime first(QDate(2026, 3, 1), QTime(0, 0, 30));
    QByteArray bytes;
    bytes.reserve(kRecords * 150);
    QString expected = QStringLiteral("time,number,message,status\r\n");
    QStringList times;
    for (int i = 0; i < kRecords; ++i) {
        // One record a minute: 50 000 minutes span about five weeks.
        const QString time = usTime(first.addSecs(60LL * i));
        // The number carries the index, so a lost, repeated or swapped record shows up as a wrong
        // number. The values do not fit in 32 bits, hence the LL.
        const QByteArray number = QByteArray::number(5550000000LL + i);
        const QByteArray message =
            "message " + QByteArray::number(i) + (i % 7 ? "" : ", with a comma");
        const char* status = i % 3 ? "ok" : "failed";
        bytes += historyRecord(time, number.constData(), message.constData(), status);
        // The expected CSV is built beside the records, from the same index. The messages with a
        // comma, those where i is a multiple of 7, are put in quotes here, as the program must do;
        // the others stay bare.
        expected +=
            isoBerlinTime(first.addSecs(60LL * i)) + u',' + QString::fromLatin1(number) + u',' +
            (i % 7 ? QString::fromLatin1(message) : u'"' + QString::fromLatin1(message) + u'"') +
            u',' + QLatin1String(status) + QStringLiteral("\r\n");
        // Kept for the table, which shows times as they are stored and not in ISO 8601.
        times << time;
    }
    writeFile("rec.dat", bytes);

    const ProgramRun csv = run({QStringLiteral("history"), QStringLiteral("--csv")});
    EXPECT_EQ(csv.code, 0) << csv.err.toStdString();
    if (csv.out != expected) {
        // The first line that differs, rather than two texts of megabytes.
        const QStringList got = csv.out.split(QStringLiteral("\r\n"));
        const QStringList want = expected.split(QStringLiteral("\r\n"));
        // ASSERT_EQ leaves the test at the first difference. The failure after the loop is
        // therefore reached only when one text is the beginning of the other, and the line counts
        // are then what differs.
        for (qsizetype i = 0; i < std::min(got.size(), want.size()); ++i)
            ASSERT_EQ(got.at(i).toStdString(), want.at(i).toStdString()) << "line " << i;
        ADD_FAILURE() << "the CSV has " << got.size() << " lines, not " << want.size();
    }

    // A bound in the middle: the records of 20 March on, in order.
    const ProgramRun table =
        run({QStringLiteral("history"), QStringLiteral("--since"), QStringLiteral("2026-03-20")});
    EXPECT_EQ(table.code, 0) << table.err.toStdString();
    QStringList lines = table.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    const QString header = lines.takeFirst();
    const qsizetype numberColumn = header.indexOf(QStringLiteral("Number"));
    const qsizetype messageColumn = header.indexOf(QStringLiteral("Message"));
    // 19 days of minutes before 20 March, less the first half minute.
    const int skipped = 19 * 24 * 60;
    // 19 * 24 * 60 = 27360 records lie before the bound. Record 27359 is from 19 March at 23:59:30
    // and record 27360 from 20 March at 00:00:30, so the first row must be index 27360, and 22640
    // rows remain.
    ASSERT_EQ(lines.size(), kRecords - skipped);
    // Row i must be record 27360 + i, with its time and number at the positions the heading gives.
    // The checks are fatal, so one misaligned row ends the test instead of producing thousands of
    // messages.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int record = skipped + static_cast<int>(i);
        const QString& line = lines.at(i);
        ASSERT_EQ(line.left(numberColumn).trimmed(), times.at(record)) << line.toStdString();
        ASSERT_EQ(line.mid(numberColumn, messageColumn - numberColumn).trimmed(),
                  QString::number(5550000000LL + record))
            << line.toStdString();
    }
}

// The bytes the contact editor leaves in ctinfo.dat when it saves these contacts one after
// the other into a book that held `before`.
QByteArray editorBytes(const QByteArray& before, const QList<QPair<QString, QString>>& contacts)
{
    // The contact book works on ctinfo.dat in the current folder, so this function moves the test
    // process into a scratch folder for a while. The current folder belongs to the whole process;
    // nothing else that relies on relative paths may run meanwhile.
    QTemporaryDir scratch;
    const QString old = QDir::currentPath();
    QDir::setCurrent(scratch.path());
    {
        // The inner block closes the file, so the earlier contacts are on disk before the book
        // reads them. The check is an EXPECT because the function returns a value, and because an
        // early return would leave the process in the scratch folder.
        QFile file(QStringLiteral("ctinfo.dat"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(before);
    }
    records::ContactBook book;
    // The callback ignores what it is given, as the bytes on disk are what counts here. Using the
    // editor's own class for the expected bytes ties the command line to the same file format
    // without spelling it out in the test.
    book.loadNames([](const QString&) {});
    for (const auto& [name, number] : contacts)
        book.save(-1, name, number);
    QFile file(QStringLiteral("ctinfo.dat"));
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    // Must come before the end of the function, where the scratch folder is deleted; otherwise the
    // process would be left in a folder that no longer exists.
    QDir::setCurrent(old);
    return bytes;
}

// Five cards, each with its own difficulty. The first has a grouped TEL and a second number folded
// over two lines, where the leading blank marks the continuation. The second and fourth have names
// outside Windows-1252. The third gives its numbers as tel: URIs, with the mobile one last. The
// fifth has no FN, so its name has to be built from N, turning "Berg;Bo" into "Bo Berg".
const char kPhoneExport[] = "BEGIN:VCARD\r\n"
                            "VERSION:3.0\r\n"
                            "PRODID:-//Apple Inc.//iPhone OS 17.1//EN\r\n"
                            "N:Lee;Ann;;;\r\n"
                            "FN:Ann Lee\r\n"
                            "item1.TEL;type=CELL;type=VOICE;type=pref:+1 (555) 010-2233\r\n"
                            "item1.X-ABLabel:_$!<Mobile>!$_\r\n"
                            "TEL;type=HOME;type=VOICE:+1 555 010\r\n"
                            " 4455\r\n"
                            "EMAIL;type=INTERNET:ann@example.org\r\n"
                            "END:VCARD\r\n"
                            "BEGIN:VCARD\r\n"
                            "VERSION:3.0\r\n"
                            "N:Орлов;Дмитрий;;;\r\n"
                            "FN:Дмитрий Орлов\r\n"
                            "TEL;type=CELL:+7 495 555-01-01\r\n"
                            "END:VCARD\r\n"
                            "BEGIN:VCARD\r\n"
                            "VERSION:4.0\r\n"
                            "FN:José Álvarez\r\n"
                            "TEL;VALUE=uri;TYPE=work:tel:+34-91-555-0100;ext=7\r\n"
                            "TEL;VALUE=uri;TYPE=\"voice,cell\":tel:+34-91-555-0199\r\n"
                            "END:VCARD\r\n"
                            "BEGIN:VCARD\r\n"
                            "VERSION:3.0\r\n"
                            "FN:王小明\r\n"
                            "TEL:+86 10 5555 0000\r\n"
                            "END:VCARD\r\n"
                            "BEGIN:VCARD\r\n"
                            "VERSION:3.0\r\n"
                            "N:Berg;Bo;;;\r\n"
                            "TEL:+46 8 555 01\r\n"
                            "END:VCARD\r\n";

TEST_F(CliRecordsTest, VCardImportWritesAsTheEditorReportsWhatItCannotStoreAndSkipsDuplicates)
{
    // The last record has the longest texts; the records added after it are written whole,
    // as the editor writes them (their unused bytes zero, none of its tails in them).
    const QByteArray before = field("Old Friend Longname", 20) + field("+4400000000000001", 20);
    // The book starts with one contact, so the import has to add to existing data and not merely
    // create a file.
    writeFile("ctinfo.dat", before);
    writeFile("phone.vcf", kPhoneExport);

    const ProgramRun first =
        run({QStringLiteral("contacts"), QStringLiteral("import"), QStringLiteral("phone.vcf")});
    EXPECT_EQ(first.code, 1); // two contacts could not be stored
    EXPECT_TRUE(first.err.contains(QStringLiteral("\"Дмитрий Орлов\": holds characters")));
    EXPECT_TRUE(first.err.contains(QStringLiteral("\"王小明\"")));
    // The two names that cannot be stored do not stop the others: three of the five cards are
    // added, and the exit code tells that something was left out.
    EXPECT_EQ(first.out,
              QStringLiteral("3 added, 0 duplicates skipped, 2 skipped with problems\n"));
    // One contact a card, with its mobile number wherever it stands among the card's
    // numbers: a name held twice with two numbers could not be sent to by name. (Once each
    // number of a card made a contact of the same name.)
    const QByteArray expected =
        editorBytes(before, {{QStringLiteral("Ann Lee"), QStringLiteral("+15550102233")},
                             {QStringLiteral("José Álvarez"), QStringLiteral("+34915550199")},
                             {QStringLiteral("Bo Berg"), QStringLiteral("+46855501")}});
    // Compares the whole file, so the old record, the sequence of the new ones and their unused
    // bytes all have to match what the editor leaves. The numbers are stored without their
    // punctuation: "+1 (555) 010-2233" becomes "+15550102233".
    EXPECT_EQ(readFile("ctinfo.dat"), expected);

    // The second import meets its own results. The three stored contacts are recognised although
    // the cards write their numbers with blanks and dashes, and the file must not change by a
    // single byte.
    const ProgramRun again =
        run({QStringLiteral("contacts"), QStringLiteral("import"), QStringLiteral("phone.vcf")});
    EXPECT_EQ(again.out,
              QStringLiteral("0 added, 3 duplicates skipped, 2 skipped with problems\n"));
    EXPECT_EQ(readFile("ctinfo.dat"), expected);

    const ProgramRun listed = run({QStringLiteral("contacts"), QStringLiteral("list")});
    EXPECT_EQ(listed.code, 0);
    // The padding counts characters and not UTF-8 bytes: with byte counts the row of "José
    // Álvarez" would be two places short.
    EXPECT_EQ(listed.out, QStringLiteral("Name                 Number\n"
                                         "Old Friend Longname  +4400000000000001\n"
                                         "Ann Lee              +15550102233\n"
                                         "José Álvarez         +34915550199\n"
                                         "Bo Berg              +46855501\n"));
    const ProgramRun csv =
        run({QStringLiteral("contacts"), QStringLiteral("list"), QStringLiteral("--csv")});
    EXPECT_EQ(csv.code, 0);
    // The numbers keep their leading '+' without an apostrophe in front, as in the CSV of the
    // history.
    EXPECT_EQ(csv.out, QStringLiteral("name,number\r\n"
                                      "Old Friend Longname,+4400000000000001\r\n"
                                      "Ann Lee,+15550102233\r\n"
                                      "José Álvarez,+34915550199\r\n"
                                      "Bo Berg,+46855501\r\n"));
}

TEST_F(CliRecordsTest, CsvImportAddAndBadInputLeaveNoHalfWrittenRecord)
{
    // The file begins with a UTF-8 byte order mark, which must not become part of the first
    // heading. The literal is split right after the mark because 'F' is a hexadecimal digit and
    // would otherwise be read as part of the escape \xBF. The headings are not the plain "name"
    // and "number", one name contains a comma, and the Notes column has no place in the book.
    writeFile("book.csv", "\xEF\xBB\xBF"
                          "Full Name,Mobile Phone,Notes\r\n"
                          "\"Gutenberg-Holz, Maximiliane\",+49 30 5550 1234,\"says \"\"hi\"\"\"\r\n"
                          "Bo,+4411,\r\n");
    const ProgramRun skipped =
        run({QStringLiteral("contacts"), QStringLiteral("import"), QStringLiteral("book.csv")});
    EXPECT_EQ(skipped.code, 1);
    EXPECT_TRUE(skipped.err.contains(
        QStringLiteral("\"Gutenberg-Holz, Maximiliane\": name has 27 characters")));
    // The file did not exist before. It now holds the one contact that fits, 42 bytes, with
    // nothing of the refused one in it.
    EXPECT_EQ(readFile("ctinfo.dat"), field("Bo", 20) + field("+4411", 20)); // made for it

    // The same file again, now with permission to shorten names. Bo is a duplicate of the first
    // run, and a duplicate is no problem, so the exit code is 0.
    const ProgramRun cut = run({QStringLiteral("contacts"), QStringLiteral("import"),
                                QStringLiteral("--cut"), QStringLiteral("book.csv")});
    EXPECT_EQ(cut.code, 0) << cut.err.toStdString();
    EXPECT_EQ(cut.out,
              QStringLiteral("1 added, 1 duplicate skipped, 0 skipped with problems, 1 cut\n"));
    // A contact is two fields of 21 bytes, so the second one starts at byte 42 and its name takes
    // 21 bytes. The 27 characters are cut to the first 20, "Gutenberg-Holz, Maxi".
    EXPECT_EQ(readFile("ctinfo.dat").mid(42, 21), field("Gutenberg-Holz, Maxi", 20));

    // The state that each refused command below has to leave untouched.
    const QByteArray book = readFile("ctinfo.dat");
    struct Case {
        QStringList arguments;
        int code;
        const char* message;
    };
    // The card lacks its END:VCARD line. It has a name and a number, yet it must not be imported
    // as if it were complete.
    writeFile("broken.vcf", "BEGIN:VCARD\nVERSION:3.0\nFN:Half\nTEL:1\n");
    // \xE9 is an é in Latin-1, but followed by a comma it is no valid UTF-8 sequence.
    writeFile("latin1.csv", "name,number\nJos\xE9,1\n");
    {
        // Refused by its size, before a byte is read: no memory goes to it.
        QFile huge(path("huge.vcf"));
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        // One byte more than 16 MB, so the smallest size that is refused. resize() sets the length
        // without the test having to write any data.
        ASSERT_TRUE(huge.resize(16 * 1024 * 1024 + 1));
    }
    // Exit code 2 throughout, for input that is refused as a whole. This differs from the import
    // above, where single contacts were skipped and the code was 1. In the last case each wrong
    // character is named once, however often it occurs, and the blanks are not counted as wrong.
    const Case cases[] = {
        {{QStringLiteral("import"), QStringLiteral("huge.vcf")},
         2,
         "huge.vcf: larger than 16 MB, too large for an address book; nothing was imported"},
        {{QStringLiteral("import"), QStringLiteral("broken.vcf")},
         2,
         "broken.vcf: not a vCard: line 1: the card begun here is not closed"},
        {{QStringLiteral("import"), QStringLiteral("latin1.csv")}, 2, "latin1.csv: not UTF-8 text"},
        {{QStringLiteral("import"), QStringLiteral("missing.vcf")},
         2,
         "missing.vcf: does not exist"},
        {{QStringLiteral("import"), QStringLiteral(".")}, 2, ".: cannot be read (a folder)"},
        // A contact given on the command line that cannot be stored is bad input, as a
        // number that is none. (It once exited 1, as a skipped import does.)
        {{QStringLiteral("add"), QStringLiteral("A name far too long to keep"),
          QStringLiteral("1")},
         2,
         "\"A name far too long to keep\": name has 27 characters"},
        {{QStringLiteral("add"), QStringLiteral("Bo")}, 2, "give a NAME and a NUMBER"},
        {{QStringLiteral("add"), QStringLiteral("Carl"), QStringLiteral("not a number")},
         2,
         "'not a number' is not a phone number: 'n', 'o', 't', 'a', 'u', 'm', 'b', 'e', 'r' "
         "are not digits"},
    };
    for (const Case& c : cases) {
        const ProgramRun refused = run(QStringList{QStringLiteral("contacts")} << c.arguments);
        EXPECT_EQ(refused.code, c.code) << c.message;
        EXPECT_TRUE(refused.err.contains(QString::fromUtf8(c.message)))
            << refused.err.toStdString();
        // Checked after each command and not once at the end, so a failure points to the command
        // that wrote something.
        EXPECT_EQ(readFile("ctinfo.dat"), book) << c.message;
    }

    // The brackets and the blank are dropped before the number is stored, so "+44 (12)" is kept as
    // "+4412". The next run gives it in that form and is recognised as the same contact.
    const ProgramRun added = run({QStringLiteral("contacts"), QStringLiteral("add"),
                                  QStringLiteral("Cy"), QStringLiteral("+44 (12)")});
    EXPECT_EQ(added.code, 0);
    EXPECT_EQ(added.out, QStringLiteral("1 added\n"));
    EXPECT_EQ(readFile("ctinfo.dat"),
              editorBytes(book, {{QStringLiteral("Cy"), QStringLiteral("+4412")}}));
    // The same contact again is no failure: it is there, as asked.
    const ProgramRun twice = run({QStringLiteral("contacts"), QStringLiteral("add"),
                                  QStringLiteral("Cy"), QStringLiteral("+4412")});
    EXPECT_EQ(twice.code, 0);
    EXPECT_EQ(twice.out, QStringLiteral("0 added, 1 duplicate skipped\n"));
}

TEST_F(CliRecordsTest, RemoveTakesOneContactByNameAndKeepsTheRestByteForByte)
{
    const QByteArray boWhole = field("Bo", 20) + field("+4411", 20);
    QByteArray bo = boWhole;
    // Byte 0 is the length 2 and bytes 1 and 2 are "Bo", so byte 5 lies in the unused part of the
    // name. The contact still reads as "Bo", but its bytes now differ from boWhole, which shows
    // later whether the record was merely copied or written anew.
    bo[5] = 'x'; // a tail left by a longer name: a removal writes the record again, whole
    const QByteArray annMobile = field("Ann Lee", 20) + field("+1 (555) 010-2233", 20);
    const QByteArray annHome = field("Ann Lee", 20) + field("+15550104455", 20);
    const QByteArray cy = field("Cy", 20) + field("+4412", 20);
    writeFile("ctinfo.dat", annMobile + bo + annHome + cy);
    // Group read access and nothing for others is an explicit choice of mode, set so that the
    // check after the removals can tell whether a rewrite of the file keeps it.
    ASSERT_EQ(::chmod(path("ctinfo.dat").toLocal8Bit().constData(), 0640), 0);

    // One removal, with the result it should report and the complete file it should leave.
    struct Case {
        QStringList arguments;
        int code;
        const char* message; // in the output (code 0) or on standard error
        QByteArray book;     // ctinfo.dat afterwards
    };
    // The cases build on each other, so their sequence must stay. The first three are refused and
    // change nothing. The fourth takes the first Ann Lee, matching the number by its digits
    // although it is punctuated differently in the book. After that one Ann Lee is left, so the
    // last case can name her without a number.
    const Case cases[] = {
        {{QStringLiteral("Ann Lee")},
         2,
         "2 contacts are named 'Ann Lee': 'Ann Lee' +1 (555) 010-2233, 'Ann Lee' +15550104455; "
         "give the NUMBER too",
         annMobile + bo + annHome + cy},
        {{QStringLiteral("Nobody")},
         2,
         "no contact named 'Nobody' in ctinfo.dat",
         annMobile + bo + annHome + cy},
        {{QStringLiteral("Bo"), QStringLiteral("+4499")},
         2,
         "no contact named 'Bo' with the number +4499",
         annMobile + bo + annHome + cy},
        {{QStringLiteral("Ann Lee"), QStringLiteral("+1 555 010 2233")},
         0,
         "1 removed",
         boWhole + annHome + cy},
        {{QStringLiteral("cy")}, 0, "1 removed", boWhole + annHome}, // any letter case
        {{QStringLiteral("Ann Lee")}, 0, "1 removed", boWhole},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const ProgramRun result =
            run(QStringList{QStringLiteral("contacts"), QStringLiteral("remove")} << c.arguments);
        EXPECT_EQ(result.code, c.code);
        // A success reports on standard output and a refusal on standard error, so the stream to
        // search follows from the expected code.
        EXPECT_TRUE((c.code == 0 ? result.out : result.err).contains(QString::fromUtf8(c.message)))
            << result.out.toStdString() << result.err.toStdString();
        EXPECT_EQ(readFile("ctinfo.dat"), c.book);
    }
    struct stat mode {};
    ASSERT_EQ(::stat(path("ctinfo.dat").toLocal8Bit().constData(), &mode), 0);
    // The mask drops the bits for the file type and keeps the permissions. Three removals have
    // rewritten the file by now.
    EXPECT_EQ(mode.st_mode & 0777, 0640u);

    // Through a link, the linked file is rewritten and the link stays.
    ASSERT_TRUE(QDir(dir()).mkdir(QStringLiteral("books")));
    // The book moves to a subfolder and a link takes its old name. The link's target is relative,
    // so it is resolved from the folder the link is in.
    ASSERT_TRUE(QFile::rename(path("ctinfo.dat"), path("books/mine.dat")));
    ASSERT_TRUE(QFile::link(QStringLiteral("books/mine.dat"), path("ctinfo.dat")));
    EXPECT_EQ(
        run({QStringLiteral("contacts"), QStringLiteral("remove"), QStringLiteral("Bo")}).code, 0);
    // Replacing the file by renaming a new one over its name would turn the link into an ordinary
    // file, and the real book in the subfolder would keep the contact.
    EXPECT_TRUE(QFileInfo(path("ctinfo.dat")).isSymLink());
    // Removing the last contact leaves an empty book.
    EXPECT_EQ(readFile("ctinfo.dat"), QByteArray());

    // A torn book is left as it is; no book is nothing to remove.
    ASSERT_TRUE(QFile::remove(path("ctinfo.dat")));
    // The complete contact is followed by a length byte of 1 without the text it announces. The
    // contact asked for could be found, but the command refuses, because rewriting a file it
    // cannot read to the end could lose data.
    writeFile("ctinfo.dat", cy + "\x01");
    const ProgramRun torn =
        run({QStringLiteral("contacts"), QStringLiteral("remove"), QStringLiteral("Cy")});
    EXPECT_EQ(torn.code, 1);
    EXPECT_TRUE(torn.err.contains(
        QStringLiteral("ctinfo.dat: Read beyond end of file; nothing was removed")));
    EXPECT_EQ(readFile("ctinfo.dat"), cy + "\x01");
    ASSERT_TRUE(QFile::remove(path("ctinfo.dat")));
    const ProgramRun none =
        run({QStringLiteral("contacts"), QStringLiteral("remove"), QStringLiteral("Cy")});
    // Without a book the named contact cannot exist, so this counts as a mistake in the arguments,
    // as an unknown name does, and not as a failure to read.
    EXPECT_EQ(none.code, 2);
    EXPECT_TRUE(none.err.contains(QStringLiteral("no ctinfo.dat")));
}

TEST_F(CliRecordsTest, UsageMistakesExitWithTwoAndHelpAndVersionWithZero)
{
    // An empty inOut or inErr checks nothing, since every string contains the empty one. A case
    // that has to prove silence on a stream would need a different comparison.
    struct Case {
        QStringList arguments;
        int code;
        const char* inOut;
        const char* inErr;
    };
    // The messages name the option without its value, so '--fly=high' is reported as '--fly', and
    // a faulty letter in a bundle is quoted with the bundle. The hint at the end names the help of
    // the command that was used. Listing contacts without a book is no mistake: exit code 0 with a
    // note on standard error.
    const Case cases[] = {
        {{QStringLiteral("--version")}, 0, "quorvalis 1.0001\n", ""},
        {{QStringLiteral("--help")}, 0, "contacts", ""},
        {{QStringLiteral("history"), QStringLiteral("--help")},
         0,
         "quorvalis history [options]",
         ""},
        {{QStringLiteral("contacts"), QStringLiteral("import"), QStringLiteral("--help")},
         0,
         "--cut",
         ""},
        {{QStringLiteral("fly")}, 2, "", "quorvalis: unknown command 'fly'"},
        {{QStringLiteral("--fly")}, 2, "", "quorvalis: unknown option '--fly'\n"},
        {{QStringLiteral("history"), QStringLiteral("--fly=high")},
         2,
         "",
         "quorvalis: unknown option '--fly'\nTry 'quorvalis history --help'.\n"},
        {{QStringLiteral("history"), QStringLiteral("-qx")}, 2, "", "unknown option '-q' in '-qx'"},
        {{QStringLiteral("history"), QStringLiteral("--search")},
         2,
         "",
         "missing value after '--search'"},
        {{QStringLiteral("history"), QStringLiteral("--status"), QStringLiteral("lost")},
         2,
         "",
         "--status: 'lost' is none of ok, failed, unsure"},
        {{QStringLiteral("history"), QStringLiteral("--csv"), QStringLiteral("--json")},
         2,
         "",
         "give --csv or --json, not both"},
        {{QStringLiteral("history"), QStringLiteral("--raw")}, 2, "", "--raw goes with --csv"},
        {{QStringLiteral("contacts"), QStringLiteral("list"), QStringLiteral("--raw")},
         2,
         "",
         "--raw goes with --csv"},
        {{QStringLiteral("contacts")}, 2, "", "give an action"},
        {{QStringLiteral("contacts"), QStringLiteral("list")}, 0, "", "no ctinfo.dat in "},
        {{QStringLiteral("contacts"), QStringLiteral("erase")}, 2, "", "unknown action 'erase'"},
        {{QStringLiteral("contacts"), QStringLiteral("remove"), QStringLiteral("--help")},
         0,
         "Usage: quorvalis contacts remove [options] NAME [NUMBER]",
         ""},
        // After Qt's own options the same mistakes are the same usage errors, never a
        // window started unseen.
        {{QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("--bogus")},
         2,
         "",
         "quorvalis: unknown option '--bogus'\nTry 'quorvalis --help'.\n"},
        {{QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("-reverse"),
          QStringLiteral("send")},
         2,
         "",
         "quorvalis: unexpected argument 'send'"},
    };
    for (const Case& c : cases) {
        const ProgramRun result = run(c.arguments);
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        EXPECT_EQ(result.code, c.code);
        EXPECT_TRUE(result.out.contains(QString::fromUtf8(c.inOut))) << result.out.toStdString();
        EXPECT_TRUE(result.err.contains(QString::fromUtf8(c.inErr))) << result.err.toStdString();
        // The program is named as installed, never by the path it was started from.
        EXPECT_FALSE(result.out.contains(QStringLiteral(QV_BINARY)));
        EXPECT_FALSE(result.err.contains(QStringLiteral(QV_BINARY)));
    }
    // Nothing was written by any of them.
    EXPECT_FALSE(QFile::exists(path("ctinfo.dat")));
}

TEST_F(CliRecordsTest, TextFromFilesAndArgumentsReachesTheTerminalWithControlsMadeVisible)
{
    // A vCard's names, a record's message and an argument echoed back could otherwise clear
    // the screen, recolour it or forge a progress line.
    writeFile("evil.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\n"
                          "FN:\x1b[2J\x1b[31mRed\x1b[0m \xe7\x8e\x8b\r\n"
                          "TEL:+1 555 0100\r\nEND:VCARD\r\n");
    // The carriage return would move the cursor to the start of the line, so that the text after
    // it overwrites the row and looks like progress output.
    writeFile("rec.dat", historyRecord(QStringLiteral("1/2/26 3:04:05 PM"), "555",
                                       "hi\r2/2 0000 ok\x1b[1A", "ok"));
    struct Case {
        QStringList arguments;
        const char* shown;
    };
    // The replacements are given as UTF-8 bytes: a control character becomes a middle dot, and a
    // line feed or a carriage return becomes a return arrow. The printable rest of an escape
    // sequence, such as "[1A", stays and is harmless without its first character. The literals are
    // split before digits, which would otherwise be taken into the hexadecimal escape.
    const Case cases[] = {
        // The card is refused for its control characters and named by where it stands: its
        // text is not echoed at all (it once was, made visible).
        {{QStringLiteral("contacts"), QStringLiteral("import"), QStringLiteral("evil.vcf")},
         "\"card 1 (line 1)\": holds a control character"},
        {{QStringLiteral("contacts"), QStringLiteral("remove\x1b]0;owned\x07\n1/1 0000 ok")},
         "unknown action 'remove\xc2\xb7]0;owned\xc2\xb7\xe2\x86\xb5"
         "1/1 0000 ok'"},
        {{QStringLiteral("history")},
         "hi\xe2\x86\xb5"
         "2/2 0000 ok\xc2\xb7[1A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        const ProgramRun result = run(c.arguments);
        const QString both = result.out + result.err;
        EXPECT_TRUE(both.contains(QString::fromUtf8(c.shown))) << both.toStdString();
        // Looks at both streams character by character. The line feed is the only control
        // character accepted, so even a tab or a carriage return from the program would fail.
        for (const QChar ch : both) {
            const bool allowed = ch == QLatin1Char('\n') || ch.category() != QChar::Other_Control;
            EXPECT_TRUE(allowed) << "control character " << int(ch.unicode());
        }
        // The argument contains this text after a line feed. It may be quoted inside a message but
        // must not stand at the beginning of a line.
        EXPECT_FALSE(both.contains(QStringLiteral("\n1/1 0000 ok")));
    }
}

// Nothing reaches the portal, and no browser starts, when the input is wrong.
TEST_F(CliRecordsTest, SendRefusesBadInputBeforeAnythingIsSent)
{
    // The arguments after "send", the bytes for standard input, and the expected exit code with a
    // part of the message.
    struct Case {
        QStringList arguments;
        QByteArray input;
        int code;
        const char* message;
    };
    // Code 2 is for input that is wrong and code 3 for a missing log-in. The last case reaches the
    // log-in check, so its text has passed: the e with a combining diaeresis is acceptable
    // although the Cyrillic text is not. The refused characters are listed once each, so the
    // second "и" and "р" do not appear. Where --message is missing, the text comes from standard
    // input, and a lone line break there counts as empty.
    const Case cases[] = {
        {{QStringLiteral("--message"), QStringLiteral("hi")},
         {},
         2,
         "give at least one --to NUMBER or --to-contact NAME"},
        {{QStringLiteral("--to"), QStringLiteral("Enter number here"), QStringLiteral("--message"),
          QStringLiteral("hi")},
         {},
         2,
         "--to: 'Enter number here' is not a phone number: 'E', 'n', 't', 'e', 'r', 'u', 'm', "
         "'b', 'h' are not digits"},
        {{QStringLiteral("--to"), QStringLiteral("+49 30 555+1"), QStringLiteral("--message"),
          QStringLiteral("hi")},
         {},
         2,
         "'+' may only begin it"},
        {{QStringLiteral("--to-contact"), QStringLiteral("Ann"), QStringLiteral("--message"),
          QStringLiteral("hi")},
         {},
         2,
         "--to-contact: no ctinfo.dat in "},
        {{QStringLiteral("--user"), QStringLiteral(" "), QStringLiteral("--to"),
          QStringLiteral("1"), QStringLiteral("--message"), QStringLiteral("hi")},
         {},
         2,
         "--user: the e-mail address is empty"},
        {{QStringLiteral("--user"), QStringLiteral("ann@mail.test"), QStringLiteral("--to"),
          QStringLiteral("1"), QStringLiteral("--message"), QStringLiteral("hi")},
         {},
         3,
         "no password is remembered for ann@mail.test: give it with --password-stdin"},
        {{QStringLiteral("--to"), QStringLiteral(" "), QStringLiteral("--message"),
          QStringLiteral("hi")},
         {},
         2,
         "a --to NUMBER is empty"},
        {{QStringLiteral("5551234"), QStringLiteral("--message"), QStringLiteral("hi")},
         {},
         2,
         "unexpected argument '5551234'"},
        {{QStringLiteral("--to"), QStringLiteral("5551234"), QStringLiteral("--message"),
          QStringLiteral("Привет, мир")},
         {},
         2,
         "the message holds characters the portal cannot carry: П р и в е т м"},
        {{QStringLiteral("--to"), QStringLiteral("5551234")}, "\n", 2, "the message is empty"},
        {{QStringLiteral("--to"), QStringLiteral("5551234")},
         "\xFF\xFE",
         2,
         "standard input is not UTF-8 text"},
        // This test's settings remember no log-in.
        {{QStringLiteral("--to"), QStringLiteral("5551234"), QStringLiteral("--message"),
          QStringLiteral("Zoe\u0308 pays 5 \u20AC")},
         {},
         3,
         "no e-mail address is remembered"},
    };
    for (const Case& c : cases) {
        // Calls runProgram directly, since run() has no parameter for standard input.
        const ProgramRun result = cli_test::runProgram(
            dir(), QStringList{QStringLiteral("send")} << c.arguments, c.input);
        SCOPED_TRACE(c.message);
        EXPECT_EQ(result.code, c.code);
        EXPECT_TRUE(result.err.contains(QString::fromUtf8(c.message))) << result.err.toStdString();
    }

    // Contacts by name: one name, one number; never a guess between two.
    writeFile("ctinfo.dat", field("Ann Lee", 20) + field("+1 555 0100", 20) + field("ann lee", 20) +
                                field("+15550101", 20) + field("Bo", 20) + field("ext. 12", 20));
    // The name is compared without regard to letter case, so "ANN LEE" fits two contacts, and the
    // message lists both with their numbers. A bad number in the book is caught as well, with the
    // contact named so that the user knows which record to correct.
    const Case contacts[] = {
        {{QStringLiteral("--to-contact"), QStringLiteral("ANN LEE")},
         {},
         2,
         "--to-contact: 2 contacts are named 'ANN LEE': 'Ann Lee' +1 555 0100, 'ann lee' "
         "+15550101"},
        {{QStringLiteral("--to-contact"), QStringLiteral("Cy")},
         {},
         2,
         "--to-contact: no contact named 'Cy' in ctinfo.dat"},
        {{QStringLiteral("--to-contact"), QStringLiteral("Bo")},
         {},
         2,
         "--to-contact: the number of 'Bo': 'ext. 12' is not a phone number"},
    };
    for (const Case& c : contacts) {
        const ProgramRun result = cli_test::runProgram(
            dir(), QStringList{QStringLiteral("send")} << c.arguments << QStringLiteral("--message")
                                                       << QStringLiteral("hi"));
        SCOPED_TRACE(c.message);
        EXPECT_EQ(result.code, c.code);
        EXPECT_TRUE(result.err.contains(QString::fromUtf8(c.message))) << result.err.toStdString();
    }

    // As root without the sandbox switch, Chromium would end at its first page, saying only
    // that in its own words: one line says what is wrong and how to mend it, nothing is
    // sent, and the exit status is that of a send that could not be decided.
    if (::geteuid() == 0) {
        // The arguments are complete and valid, so the run gets past the earlier checks to the
        // start of the browser. --quiet must not hide the reason for the failure.
        const ProgramRun root = cli_test::runProgram(
            dir(),
            {QStringLiteral("send"), QStringLiteral("--user"), QStringLiteral("ann@mail.test"),
             QStringLiteral("--password-stdin"), QStringLiteral("--to"), QStringLiteral("1"),
             QStringLiteral("--message"), QStringLiteral("hi"), QStringLiteral("--quiet")},
            "pw\n", {{QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QString()}});
        EXPECT_EQ(root.code, 4);
        EXPECT_EQ(root.err.count(u'\n'), 1) << root.err.toStdString();
        EXPECT_TRUE(root.err.contains(QStringLiteral(
            "quorvalis: running as root, the embedded browser cannot start its sandbox: run it "
            "as an ordinary user, or set QTWEBENGINE_DISABLE_SANDBOX=1; nothing was sent")))
            << root.err.toStdString();
    }

    // No log-in is remembered in this test, which by itself would give code 3. Code 1 shows that
    // the history file is checked before the log-in.
    ASSERT_TRUE(QDir(dir()).mkdir(QStringLiteral("rec.dat")));
    const ProgramRun folder = cli_test::runProgram(
        dir(), {QStringLiteral("send"), QStringLiteral("--to"), QStringLiteral("1"),
                QStringLiteral("--message"), QStringLiteral("hi")});
    EXPECT_EQ(folder.code, 1);
    EXPECT_TRUE(
        folder.err.contains(QStringLiteral("rec.dat is not an ordinary file; nothing was sent")));

    // A book that is no file cannot be read: a failure, as for 'contacts remove', not a usage
    // mistake.
    ASSERT_TRUE(QFile::remove(path("ctinfo.dat")));
    // rec.dat is still a folder at this point, yet the message is about ctinfo.dat: the contact is
    // looked up before the history is checked.
    ASSERT_TRUE(QDir(dir()).mkdir(QStringLiteral("ctinfo.dat")));
    const ProgramRun bookFolder = cli_test::runProgram(
        dir(), {QStringLiteral("send"), QStringLiteral("--to-contact"), QStringLiteral("Ann Lee"),
                QStringLiteral("--message"), QStringLiteral("hi")});
    EXPECT_EQ(bookFolder.code, 1);
    EXPECT_TRUE(bookFolder.err.contains(
        QStringLiteral("ctinfo.dat is not an ordinary file; nothing was sent")));
}

} // namespace

TEST_F(CliRecordsTest, DryRunTellsWhatEachMessageCostsWithItsNameAndSendsNothing)
{
    // The numbers are stored in two styles, one international and one national, so the run has to
    // bring both to the same form.
    writeFile("ctinfo.dat", field("Ann Lee", 20) + field("+49 151 2345 6789", 20) +
                                field("Bo", 20) + field("0151 9999 8888", 20));
    // The path is worked out in the test process, and the program has to arrive at the same one
    // for these settings to take effect. Its folder may not exist yet.
    const QString contract = platform::portalContractFilePath();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(contract).absolutePath()));
    QFile ini(contract);
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Numbers are to come out in international form, those without a country code are read as
    // German, and a message may have 20 characters.
    ini.write("[Portal]\nNumberFormat = e164\nRegion = DE\nMessageLimit = 20\n");
    // Closed by hand because the object lives until the end of the test, while the program has to
    // find the complete file now.
    ini.close();

    // No log-in is remembered here: a send would end with 3, a dry run sends nothing.
    const ProgramRun human =
        run({QStringLiteral("send"), QStringLiteral("--dry-run"), QStringLiteral("--to"),
             QStringLiteral("0151 2345 6789"), QStringLiteral("--to-contact"), QStringLiteral("Bo"),
             QStringLiteral("--message"), QStringLiteral("Hi {name}, 5 \u20AC")});
    // The number after --to is written nationally, becomes +4915123456789 and so matches the
    // stored "+49 151 2345 6789"; that is how {name} turns into "Ann Lee" without the contact
    // being named. The length is counted after the replacement: "Hi Ann Lee, 5 €" has 15
    // characters and "Hi Bo, 5 €" has 10.
    EXPECT_EQ(human.code, 0) << human.err.toStdString();
    EXPECT_EQ(human.out, QStringLiteral("+4915123456789: 15 characters, gsm, 1 part: Hi Ann Lee, "
                                        "5 \u20AC\n+4915199998888: 10 characters, gsm, 1 part: "
                                        "Hi Bo, 5 \u20AC\ntotal: 2 parts\n"));

    const ProgramRun json =
        run({QStringLiteral("send"), QStringLiteral("--dry-run"), QStringLiteral("--json"),
             QStringLiteral("--to-contact"), QStringLiteral("Ann Lee"), QStringLiteral("--message"),
             QStringLiteral("\u00e2 bient\u00f4t {name}")});
    EXPECT_EQ(json.code, 0) << json.err.toStdString();
    // "â" and "ô" are not in the GSM alphabet, so the encoding changes to unicode. The output is
    // one JSON object a line, with the total as the last, and not an array as in the history.
    EXPECT_EQ(json.out,
              QStringLiteral("{\"characters\":17,\"encoding\":\"unicode\",\"message\":\"\u00e2 "
                             "bient\u00f4t Ann Lee\",\"number\":\"+4915123456789\",\"parts\":1}\n"
                             "{\"total_parts\":1}\n"));

    struct Refused {
        QStringList arguments;
        const char* message;
    };
    // The last text is exactly 20 characters long as typed, but with "Ann Lee" in place of
    // "{name}" it has 21 and is refused. The second fails because a name is asked for and the
    // number belongs to nobody in the book.
    const Refused refused[] = {
        {{QStringLiteral("--to"), QStringLiteral("12")},
         "--to: '12' cannot be a phone number: it is too short"},
        {{QStringLiteral("--to"), QStringLiteral("030 5550000")},
         "the message holds {name}, but no contact in ctinfo.dat has the number 030 5550000"},
        {{QStringLiteral("--to-contact"), QStringLiteral("Ann Lee"), QStringLiteral("--message"),
          QStringLiteral("Dear {name}, call me")},
         "the message is longer than the 20 characters the portal takes (to +49 151 2345 6789)"},
    };
    for (const Refused& c : refused) {
        SCOPED_TRACE(c.message);
        QStringList arguments{QStringLiteral("send"), QStringLiteral("--dry-run")};
        arguments << c.arguments;
        // A case without a message of its own gets one with {name} in it, which the second case
        // depends on.
        if (!c.arguments.contains(QStringLiteral("--message")))
            arguments << QStringLiteral("--message") << QStringLiteral("Hi {name}");
        const ProgramRun result = run(arguments);
        EXPECT_EQ(result.code, 2);
        // No cost is printed for a refused run, so a script cannot mistake part of an output for a
        // result.
        EXPECT_TRUE(result.out.isEmpty());
        EXPECT_TRUE(result.err.contains(QString::fromUtf8(c.message))) << result.err.toStdString();
    }
}

TEST_F(CliRecordsTest, ALinkWithSeveralNumbersIsRefusedOnTheTerminalWithoutAWindowOrABox)
{
    // A runtime folder of its own: no window of another test is the running copy. A box or
    // a window would keep the program running, so its ending by itself is part of the check.
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    // Copied and extended, because the list passed to run() replaces the default one with its
    // locale and zone.
    QList<QPair<QString, QString>> env = kUsLocale;
    env.append({QStringLiteral("XDG_RUNTIME_DIR"), runtime.path()});
    const ProgramRun result = run({QStringLiteral("-platform"), QStringLiteral("offscreen"),
                                   QStringLiteral("sms:5551234,5559876?body=Hi")},
                                  env);
    EXPECT_EQ(result.code, 2);
    EXPECT_TRUE(result.out.isEmpty());
    // The message must be the first thing on standard error, so a notice printed before it would
    // fail the test.
    EXPECT_TRUE(result.err.startsWith(QStringLiteral("quorvalis: The link names 2 numbers")))
        << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(QStringLiteral("quorvalis send --to")));
}

TEST_F(CliRecordsTest, TemplatesAreListedAddedAndRemovedInTheSettings)
{
    // Starts the program anew for each listing, so a change is seen only if it was stored and not
    // merely held in memory.
    const auto list = [this] { return run({QStringLiteral("templates"), QStringLiteral("list")}); };
    // Nothing has been added yet, so these two are the templates a user starts with.
    EXPECT_EQ(list().out, QStringLiteral("How are you doing?\nAre you at home?\n"));

    // A change says what it did; one that changes nothing prints nothing on standard output.
    const ProgramRun added = run(
        {QStringLiteral("templates"), QStringLiteral("add"), QStringLiteral("Call me, {name}")});
    EXPECT_EQ(added.code, 0);
    EXPECT_EQ(added.out, QStringLiteral("template added: Call me, {name}\n"));
    const ProgramRun again = run(
        {QStringLiteral("templates"), QStringLiteral("add"), QStringLiteral("Call me, {name}")});
    // Adding a template that exists is not an error, since the list is as the user wants it; the
    // remark goes to standard error.
    EXPECT_EQ(again.code, 0);
    EXPECT_TRUE(again.out.isEmpty());
    EXPECT_TRUE(again.err.contains(QStringLiteral("is a template already")));
    const ProgramRun removed = run({QStringLiteral("templates"), QStringLiteral("remove"),
                                    QStringLiteral("How are you doing?")});
    EXPECT_EQ(removed.code, 0);
    EXPECT_EQ(removed.out, QStringLiteral("template removed: How are you doing?\n"));
    // One of the initial templates can be removed for good and does not come back with the next
    // start. The new one stands at the end of the list.
    EXPECT_EQ(list().out, QStringLiteral("Are you at home?\nCall me, {name}\n"));
    // The window reads the same list.
    EXPECT_EQ(platform::storedTemplates(),
              QStringList({QStringLiteral("Are you at home?"), QStringLiteral("Call me, {name}")}));

    struct Mistake {
        QStringList arguments;
        int code;
        const char* message;
    };
    // Removing a template that is not there gives code 1, since the command itself was well
    // formed. A contact that is not there gives 2, so the two commands differ in this. Mistakes in
    // the arguments give 2 here as well.
    const Mistake mistakes[] = {
        {{QStringLiteral("remove"), QStringLiteral("How are you doing?")},
         1,
         "no template is 'How are you doing?'"},
        {{QStringLiteral("add"), QStringLiteral(" ")}, 2, "the template is empty"},
        {{QStringLiteral("add"), QStringLiteral("two\nlines")},
         2,
         "the template holds a control character"},
        {{QStringLiteral("add")}, 2, "give the template as one TEXT"},
        {{QStringLiteral("rename")}, 2, "unknown action 'rename'"},
    };
    for (const Mistake& c : mistakes) {
        SCOPED_TRACE(c.message);
        const ProgramRun result = run(QStringList{QStringLiteral("templates")} << c.arguments);
        EXPECT_EQ(result.code, c.code);
        EXPECT_TRUE(result.err.contains(QString::fromUtf8(c.message))) << result.err.toStdString();
    }
    // After all the refused commands the list is the one from before them.
    EXPECT_EQ(list().out, QStringLiteral("Are you at home?\nCall me, {name}\n"));
}
