// SPDX-License-Identifier: GPL-3.0-or-later
// `send --at` and `queue` as a script runs them: what goes into the waiting outbox, what
// comes out of it, the exit codes of every mistake, and an outbox others may read.

#include "cli_process.h"

#include "instance/single_instance.h"
#include "records/waiting_list_file.h"
#include "support/event_wait.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using cli_test::runProgram;
using records::WaitingMessage;

// These tests run `send --at` and `queue` as separate processes and check their output, their exit
// codes and the waiting list they leave. The program inherits this process's environment, so both
// use the same list at the default path, and a test can put a message there itself or look at the
// file the program wrote. That path is outside the temporary working folder, so SetUp deletes the
// list before each test. In the last test this process also plays the running window, and the
// program gets its data folder explicitly.
class CliQueueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The list may not exist yet, so the result of the removal is not checked.
        QFile::remove(records::WaitingListFile::defaultPath());
    }
    cli_test::ProgramRun run(const QStringList& arguments)
    {
        return runProgram(m_dir.path(), arguments);
    }
    QJsonArray listed()
    {
        const auto listing =
            run({QStringLiteral("queue"), QStringLiteral("list"), QStringLiteral("--json")});
        EXPECT_EQ(listing.code, 0) << listing.err.toStdString();
        // Output that is not JSON gives an empty array, so callers that expect messages check the
        // size before they look inside.
        return QJsonDocument::fromJson(listing.out.toUtf8()).array();
    }

    QTemporaryDir m_dir;
};

TEST_F(CliQueueTest, SendAtQueuesEachNumberAndQueueListsRemovesAndSendsNow)
{
    // One command with two numbers makes two waiting messages and prints one ID a line. The first
    // number is given with a space and is expected back without it.
    const auto queued =
        run({QStringLiteral("send"), QStringLiteral("--at"),
             QStringLiteral("2030-12-24T18:00+01:00"), QStringLiteral("--to"),
             QStringLiteral("555 1234"), QStringLiteral("--to"), QStringLiteral("+4915550000"),
             QStringLiteral("--message"), QStringLiteral("Merry\nChristmas")});
    ASSERT_EQ(queued.code, 0) << queued.err.toStdString();
    const QStringList ids = queued.out.trimmed().split(QLatin1Char('\n'));
    ASSERT_EQ(ids.size(), 2);

    const QJsonArray items = listed();
    ASSERT_EQ(items.size(), 2);
    QStringList numbers;
    for (const QJsonValue& value : items) {
        const QJsonObject item = value.toObject();
        // No order is assumed between the printed IDs and the listing: each ID only has to be
        // among those printed, and the numbers are sorted before they are compared.
        EXPECT_TRUE(ids.contains(item.value(QStringLiteral("id")).toString()));
        numbers << item.value(QStringLiteral("number")).toString();
        EXPECT_EQ(item.value(QStringLiteral("message")).toString(),
                  QStringLiteral("Merry\nChristmas"));
        EXPECT_EQ(item.value(QStringLiteral("state")).toString(), QStringLiteral("due"));
        EXPECT_EQ(item.value(QStringLiteral("origin")).toString(), QStringLiteral("later"));
        EXPECT_EQ(item.value(QStringLiteral("reason")).toString(), QString());
        // Both times are compared in UTC, so the zone the list is printed in does not matter:
        // 18:00 at +01:00 is 17:00 UTC.
        EXPECT_EQ(QDateTime::fromString(item.value(QStringLiteral("due")).toString(), Qt::ISODate)
                      .toUTC(),
                  QDateTime(QDate(2030, 12, 24), QTime(17, 0), Qt::UTC));
    }
    numbers.sort();
    // The plus sign sorts before the digits, so the international number comes first.
    EXPECT_EQ(numbers, (QStringList{QStringLiteral("+4915550000"), QStringLiteral("5551234")}));

    // The table: one line a message, the message on one line.
    const auto table = run({QStringLiteral("queue")});
    EXPECT_EQ(table.code, 0);
    // Two messages take two lines and there is one line besides. A line feed printed as it is
    // would add one for each message and make five; the arrow sign takes its place.
    EXPECT_EQ(table.out.count(QLatin1Char('\n')), 3) << table.out.toStdString();
    EXPECT_TRUE(table.out.contains(QStringLiteral("Merry\u21B5Christmas")));

    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(records::WaitingListFile::defaultPath()).constData(), &info),
              0);
    // The mask drops the file type bits that st_mode also holds. What remains must be read and
    // write for the owner alone, the mode the program itself asks for when it refuses a list.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // One ID is sent now and the other removed, so the single message left shows that each command
    // touched only its own.
    const auto sooner = run({QStringLiteral("queue"), QStringLiteral("send-now"), ids.at(0)});
    EXPECT_EQ(sooner.code, 0) << sooner.err.toStdString();
    const auto removed = run({QStringLiteral("queue"), QStringLiteral("remove"), ids.at(1)});
    EXPECT_EQ(removed.code, 0) << removed.err.toStdString();
    const QJsonArray left = listed();
    ASSERT_EQ(left.size(), 1);
    const QJsonObject now = left.at(0).toObject();
    EXPECT_EQ(now.value(QStringLiteral("id")).toString(), ids.at(0));
    // The message stays in the list and only its due time moves, from 2030 to the present. Two
    // minutes either way leave room for the program's runs in between.
    EXPECT_LT(
        std::abs(QDateTime::fromString(now.value(QStringLiteral("due")).toString(), Qt::ISODate)
                     .secsTo(QDateTime::currentDateTime())),
        120);
}

TEST_F(CliQueueTest, AHeldMessageTellsWhyInTheListAndItsJson)
{
    // The message is written straight into the list file, which lets the test choose its state,
    // origin and reason without going through `send`.
    records::WaitingListFile file;
    records::WaitingMessage item;
    item.number = QStringLiteral("555\u00071234");
    item.message = QStringLiteral("Hello");
    item.due = QDateTime::currentDateTimeUtc();
    item.state = records::WaitingMessage::State::Held;
    item.origin = records::WaitingMessage::Origin::Relayed;
    item.reason = QStringLiteral("the number has a control character");
    ASSERT_FALSE(file.put(item));

    const QJsonArray items = listed();
    ASSERT_EQ(items.size(), 1);
    const QJsonObject held = items.at(0).toObject();
    EXPECT_EQ(held.value(QStringLiteral("state")).toString(), QStringLiteral("held"));
    EXPECT_EQ(held.value(QStringLiteral("origin")).toString(), QStringLiteral("relayed"));
    EXPECT_EQ(held.value(QStringLiteral("reason")).toString(), item.reason);
    const auto table = run({QStringLiteral("queue")});
    // The table puts the state and the reason together, where the JSON has a field for each.
    EXPECT_TRUE(table.out.contains(QStringLiteral("held: the number has a control character")))
        << table.out.toStdString();
}

TEST_F(CliQueueTest, MistakesAreRefusedAndNothingIsQueued)
{
    // `says` is only a part of the error text, looked for in standard error, so the rest of the
    // wording may change without breaking a case.
    struct Case {
        QStringList arguments;
        int code;
        const char* says;
    };
    const QString send = QStringLiteral("send");
    const QString at = QStringLiteral("--at");
    const QStringList message{QStringLiteral("--to"), QStringLiteral("5551234"),
                              QStringLiteral("--message"), QStringLiteral("hi")};
    // The send cases cover an hour out of range, a date without a time, an account given along
    // with a time, and a text that is refused before it is queued. The queue cases tell a missing
    // ID from an unknown one, and the last gives --json ahead of an action it does not go with.
    const std::vector<Case> cases = {
        {QStringList{send, at, QStringLiteral("25:00")} + message, 2, "--at takes"},
        {QStringList{send, at, QStringLiteral("2030-12-24")} + message, 2, "--at takes"},
        {QStringList{send, at, QStringLiteral("10:00"), QStringLiteral("--user"),
                     QStringLiteral("a@b.test")} +
             message,
         2, "window's account"},
        {{send, at, QStringLiteral("10:00"), QStringLiteral("--to"), QStringLiteral("5551234"),
          QStringLiteral("--message"), QStringLiteral("\u20ac\u4e2d")},
         2,
         "cannot"},
        {{QStringLiteral("queue"), QStringLiteral("bogus")}, 2, "unknown action 'bogus'"},
        {{QStringLiteral("queue"), QStringLiteral("remove")}, 2, "remove takes one ID"},
        {{QStringLiteral("queue"), QStringLiteral("remove"), QStringLiteral("nope")},
         2,
         "no waiting message 'nope'"},
        {{QStringLiteral("queue"), QStringLiteral("send-now"), QStringLiteral("nope")},
         2,
         "no waiting message 'nope'"},
        {{QStringLiteral("queue"), QStringLiteral("list"), QStringLiteral("extra")},
         2,
         "list takes no argument"},
        {{QStringLiteral("queue"), QStringLiteral("--json"), QStringLiteral("remove"),
          QStringLiteral("x")},
         2,
         "--json goes with list"},
    };
    for (const Case& c : cases) {
        // All cases share the same assertions, so the trace tells which command failed.
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const auto result = run(c.arguments);
        EXPECT_EQ(result.code, c.code);
        EXPECT_TRUE(result.err.contains(QString::fromUtf8(c.says))) << result.err.toStdString();
    }
    // One look at the end is enough: a message queued by any of the cases would still be there.
    EXPECT_TRUE(listed().isEmpty());
    const auto empty = run({QStringLiteral("queue")});
    // An empty list is no mistake: the exit code is 0, and the remark about it goes to standard
    // error.
    EXPECT_EQ(empty.code, 0);
    EXPECT_TRUE(empty.err.contains(QStringLiteral("no message is waiting")));
}

// An outbox, or its folder, open to other users is neither listed nor written: the command
// says which one, its mode and the mode it needs, and fails.
TEST_F(CliQueueTest, OutboxOpenToOthersIsRefusedWithItsMode)
{
    const QString journal = records::WaitingListFile::defaultPath();
    const QString folder = QFileInfo(journal).absolutePath();
    // `open` is the mode that must be refused, `own` the one put back afterwards.
    struct Case {
        QString path;
        QFile::Permissions open;
        QFile::Permissions own;
        const char* says;
    };
    const QFile::Permissions ownFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    const QFile::Permissions ownFile = QFile::ReadOwner | QFile::WriteOwner;
    // The modes in the texts follow from the flags: 0600 with read for group and others is 0644,
    // and 0700 with read and enter for the group and write for others is 0752. The file is refused
    // for being readable, the folder for being changeable.
    const std::vector<Case> cases = {
        {journal, ownFile | QFile::ReadGroup | QFile::ReadOther, ownFile,
         "outbox.jsonl can be read by other users (mode 0644), so the waiting list is not used; "
         "make it 0600"},
        {folder, ownFolder | QFile::ReadGroup | QFile::ExeGroup | QFile::WriteOther, ownFolder,
         "Quorvalis can be changed by other users (mode 0752), so the waiting list is not used; "
         "make it 0700"},
    };
    const QStringList later{QStringLiteral("send"),       QStringLiteral("--at"),
                            QStringLiteral("10:00"),      QStringLiteral("--to"),
                            QStringLiteral("5551234"),    QStringLiteral("--message"),
                            QStringLiteral("not for all")};
    // This first send creates the folder and the file whose modes are changed below, and gives the
    // ID for the remove command.
    const auto queued = run(later);
    ASSERT_EQ(queued.code, 0) << queued.err.toStdString();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        ASSERT_TRUE(QFile::setPermissions(c.path, c.open));
        QFile file(journal);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The bytes are kept before the three commands run, so the comparison after them shows
        // that neither the send nor the remove wrote anything.
        const QByteArray before = file.readAll();
        file.close();
        for (const QStringList& arguments :
             {QStringList{QStringLiteral("queue")}, later,
              QStringList{QStringLiteral("queue"), QStringLiteral("remove"),
                          queued.out.trimmed()}}) {
            const auto refused = run(arguments);
            // A list open to others fails with 1, unlike the mistakes in the arguments, which give
            // 2.
            EXPECT_EQ(refused.code, 1) << arguments.join(QLatin1Char(' ')).toStdString();
            EXPECT_TRUE(refused.err.contains(QString::fromUtf8(c.says)))
                << refused.err.toStdString();
            EXPECT_TRUE(refused.out.isEmpty()) << refused.out.toStdString();
        }
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), before);
        file.close();
        // The mode goes back before the next case, so that each refusal is about its own path. The
        // folder also outlives the test, since SetUp removes only the file in it.
        ASSERT_TRUE(QFile::setPermissions(c.path, c.own));
    }
    // Still one message: the refused sends added none and the refused removes took none away.
    EXPECT_EQ(listed().size(), 1);
}

} // namespace

namespace {

// The program run while this process serves as the running window: its event loop turns
// meanwhile, so the window's socket answers.
cli_test::ProgramRun runBesideWindow(const QString& dir, const QStringList& arguments,
                                     const QString& dataHome)
{
    // runProgram() waits in waitForFinished(), which does not turn this thread's event loop, so a
    // program asking the window would get no answer from it.
    QProcess process;
    process.setWorkingDirectory(dir);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Only the program gets this data folder; the default path in this process stays as it was.
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(QV_BINARY), arguments);
    cli_test::ProgramRun run;
    if (!process.waitForStarted())
        return run;
    process.closeWriteChannel();
    // This is an expectation, not an assertion, so after a timeout the output so far is still
    // collected for the caller's messages.
    EXPECT_TRUE(test::waitUntil([&] { return process.state() == QProcess::NotRunning; }, 120000));
    run.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

} // namespace

// A window runs with its waiting list in another data folder than the command line's: what
// the command line would queue or change there would never go. Each such command says
// where the window's list is and what to set, and changes nothing; given the window's
// folder, the same command goes into the window's list.
TEST_F(CliQueueTest, AWindowWithItsListElsewhereIsNamedAndNothingGoesIntoAListNobodyReads)
{
    QTemporaryDir windowData;
    ASSERT_TRUE(windowData.isValid());
    const QString windowList = windowData.filePath(QStringLiteral("Quorvalis/outbox.jsonl"));
    instance::SingleInstance window;
    // The claim must be the first: with another instance already running, the commands would ask
    // that one and not this window.
    ASSERT_EQ(window.claim(), instance::SingleInstance::Claim::First);
    // This only tells the window which path to name. The file is not created, and the loop below
    // checks that it stays so.
    window.setWaitingListPath(windowList);

    // The default path ends in the program's own folder and the file name, so the data folder to
    // hand over is one level above that folder.
    const QString ownData =
        QFileInfo(records::WaitingListFile::defaultPath()).absolutePath() + QStringLiteral("/..");
    const QStringList sendAt{
        QStringLiteral("send"), QStringLiteral("--at"),    QStringLiteral("2030-12-24T18:00+01:00"),
        QStringLiteral("--to"), QStringLiteral("5551234"), QStringLiteral("--message"),
        QStringLiteral("hi")};
    // Listing is refused as well as changing. The IDs are made up, yet the answer must be about
    // the window's list and not about an unknown ID.
    const QStringList commands[] = {
        sendAt,
        {QStringLiteral("queue")},
        {QStringLiteral("queue"), QStringLiteral("list"), QStringLiteral("--json")},
        {QStringLiteral("queue"), QStringLiteral("remove"), QStringLiteral("someid")},
        {QStringLiteral("queue"), QStringLiteral("send-now"), QStringLiteral("someid")},
    };
    for (const QStringList& command : commands) {
        SCOPED_TRACE(command.join(u' ').toStdString());
        const auto result = runBesideWindow(m_dir.path(), command, ownData);
        EXPECT_EQ(result.code, 2) << result.err.toStdString();
        EXPECT_TRUE(result.out.isEmpty()) << result.out.toStdString();
        EXPECT_TRUE(result.err.contains(QStringLiteral("the running window keeps its waiting "
                                                       "list in ") +
                                        windowList))
            << result.err.toStdString();
        // The value to set is the folder above the program's own, so for a list in
        // D/Quorvalis/outbox.jsonl the text says XDG_DATA_HOME=D.
        EXPECT_TRUE(result.err.contains(QStringLiteral("XDG_DATA_HOME=") +
                                        QDir::cleanPath(windowData.path())))
            << result.err.toStdString();
        // SetUp removed this file, so finding it here would mean the command wrote a list despite
        // its refusal.
        EXPECT_FALSE(QFile::exists(records::WaitingListFile::defaultPath()));
        EXPECT_FALSE(QFile::exists(windowList));
    }

    // With the window's folder the message goes into the list the window sends from.
    const auto queued = runBesideWindow(m_dir.path(), sendAt, windowData.path());
    // The command is the same one refused above; only the data folder differs.
    ASSERT_EQ(queued.code, 0) << queued.err.toStdString();
    records::WaitingListFile file(windowList);
    // refresh() reads the file and has to come before items(). A false result means it went well.
    ASSERT_FALSE(file.refresh());
    ASSERT_EQ(file.items().size(), 1u);
    // The ID the command printed is the key of the message in the window's list, so a script can
    // use it there.
    EXPECT_EQ(file.items().begin()->first, queued.out.trimmed());
    EXPECT_FALSE(QFile::exists(records::WaitingListFile::defaultPath()));
}
