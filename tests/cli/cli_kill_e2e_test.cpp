// SPDX-License-Identifier: GPL-3.0-or-later
// The command line's own send killed (-9) with its message in the waiting list's journal:
// during the log-in (the message "due"), or once its post went (the message "posted"). The
// next start of the sending, a window's (the waiting list's sender, as the window runs it)
// or another command line's, sends a due one and settles a posted one against the portal's
// sent folder instead of posting it blindly: the portal takes the message once, and rec.dat
// records it once as sent.

#include "cli_process.h"

#include "core/dispatcher.h"
#include "core/waiting_sender.h"
#include "platform/settings.h"
#include "portal/connection.h"
#include "portal/webengine/webengine_browser.h"
#include "records/waiting_list_file.h"
#include "support/event_wait.h"
#include "support/file_history.h"
#include "support/portal_sim.h"
#include "support/test_clock.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Failed comparisons show the texts.
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

using records::WaitingMessage;

const QString kEmail = QStringLiteral("kill@mail.test");
const QString kPassword = QStringLiteral("k1ll");
const QString kNumber = QStringLiteral("5551234");

class CliKillTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_sim = std::make_unique<PortalSim>(
            QStringList{QStringLiteral("--account"), kEmail + u':' + kPassword + ":2:express"});
        // The settling below runs in this process, through the simulator as well.
        qputenv("http_proxy", s_sim->proxyUrl().toLatin1());
        portal::prepareWebEngineEnvironment();
    }
    static void TearDownTestSuite() { s_sim.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(s_sim->isRunning());
        ASSERT_TRUE(s_sim->reset());
        ASSERT_TRUE(m_dir.isValid());
        m_oldDir = QDir::currentPath();
        // rec.dat in the working directory, for the program and for the settling here.
        QDir::setCurrent(m_dir.path());
        QFile history(m_dir.filePath(QStringLiteral("rec.dat")));
        ASSERT_TRUE(history.open(QIODevice::WriteOnly));
        QSettings settings(platform::settingsFilePath(), QSettings::IniFormat);
        settings.setValue(QLatin1String(platform::kPortalDomain.name),
                          QStringLiteral("portal.test"));
        settings.sync();
        ASSERT_EQ(settings.status(), QSettings::NoError);
        QFile contract(platform::portalContractFilePath());
        ASSERT_TRUE(contract.open(QIODevice::WriteOnly | QIODevice::Truncate));
        contract.write("[Portal]\nScheme = http\n");
    }
    void TearDown() override { QDir::setCurrent(m_oldDir); }

    // The program's own send of `message`, started and left running; `--verbose` tells each
    // request it asks for on standard error.
    void startSend(QProcess& program, const QString& message) const
    {
        program.setWorkingDirectory(m_dir.path());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("http_proxy"), s_sim->proxyUrl());
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(QV_BINARY), sendArguments(message)
                                                     << QStringLiteral("--verbose"));
        ASSERT_TRUE(program.waitForStarted());
        program.write(kPassword.toUtf8() + '\n');
        program.closeWriteChannel();
    }

    static QStringList sendArguments(const QString& message)
    {
        return {QStringLiteral("send"),
                QStringLiteral("--user"),
                kEmail,
                QStringLiteral("--password-stdin"),
                QStringLiteral("--to"),
                kNumber,
                QStringLiteral("--message"),
                message};
    }

    // The next start of the sending, as a window runs it, on the journal left: until it
    // holds nothing more to send.
    static void windowsSending(records::WaitingListFile& file)
    {
        portal::testing::CallLog log;
        portal::WebEngineBrowser browser;
        portal::testing::FileHistory history(log);
        portal::PortalContract contract;
        contract.scheme = QStringLiteral("http");
        portal::Connection connection(browser, history, QStringLiteral("portal.test"), contract);
        connection.setUnsentKept(true); // as the window's session sets it
        core::Dispatcher dispatcher(connection);
        TestClock clock(QDateTime::currentDateTimeUtc());
        core::WaitingSender sender(file, clock, dispatcher, {});
        sender.setTwins([&history](const QString& number, const QString& message) {
            return history.sentTwins(number, message);
        });
        sender.start();
        connection.start({kEmail, kPassword});
        ASSERT_TRUE(test::waitUntil(
            [&] { return !portal::testing::recordedStatuses().isEmpty() && !connection.busy(); },
            120000));
        // Not found: it waits for its next try, and goes when the portal may be back.
        if (sender.count() != 0)
            sender.portalMayBeBack();
        ASSERT_TRUE(
            test::waitUntil([&] { return sender.count() == 0 && !connection.busy(); }, 120000));
    }

    // The next start of the sending, a command line's send of a message of its own: it ends
    // once its own message has its outcome, having sent or settled first what was left.
    void commandLinesSending(const QString& own) const
    {
        const cli_test::ProgramRun run =
            cli_test::runProgram(m_dir.path(), sendArguments(own), kPassword.toUtf8() + '\n',
                                 {{QStringLiteral("http_proxy"), s_sim->proxyUrl()}});
        EXPECT_EQ(run.code, 0) << run.err.toStdString();
        // Its lines tell its own number only.
        EXPECT_TRUE(run.err.endsWith(QStringLiteral("1/1 5551234 ok\n"))) << run.err.toStdString();
        EXPECT_EQ(run.err.count(QStringLiteral("/1 ")), 1) << run.err.toStdString();
    }

    // The send posts of `message` the simulator received whose note begins with `note`
    // ("sent": those it took).
    static qsizetype postsOf(const QString& message, const QString& note = {})
    {
        qsizetype posts = 0;
        for (const SimRequest& request : s_sim->requests()) {
            posts += request.method == QLatin1String("POST") &&
                             request.field("smsMessage") == message.toLatin1() &&
                             request.note.startsWith(note)
                         ? 1
                         : 0;
        }
        return posts;
    }

    static inline std::unique_ptr<PortalSim> s_sim;
    QTemporaryDir m_dir;
    QString m_oldDir;
};

// Killed during the log-in (the simulator holds its answer back), or once the post went:
// taken by the portal (its reply held back), or arrived and stalled before the portal took
// it. The journal says "due" or "posted"; the next start, a window's sending or another
// command line's, sends a due one; for a posted one it looks in the sent folder: one found
// there is recorded "ok" and never posted again; one not found is recorded as not sent,
// waits, and goes once.
TEST_F(CliKillTest, KilledWithItsMessageInTheJournalTheNextStartSendsOrSettlesItAndItGoesOnce)
{
    enum class Next { WindowsSending, CommandLine };
    struct Row {
        const char* what;
        QString fault; // the simulator's switches
        // The simulator's note for the post the program was killed after; empty: killed once
        // it asked for the log-in.
        QString note;
        WaitingMessage::State left; // what the journal holds after the kill
        Next next;
        qsizetype posts;  // the posts of the message the portal received in the end
        QStringList recs; // rec.dat's statuses in the end (the next command line's own last)
    };
    const QString ok = QStringLiteral("ok");
    const QString failed = QStringLiteral("failed");
    const QString taken = QStringLiteral("hangAfterSend=") + kNumber;
    const QString stalled = QStringLiteral("stallBeforeSend=") + kNumber;
    const QString loginHeld = QStringLiteral("delay=600000");
    using State = WaitingMessage::State;
    const Row rows[] = {
        {"taken, the reply held back",
         taken,
         QStringLiteral("sent-then-hang"),
         State::Posted,
         Next::WindowsSending,
         1,
         {ok}},
        {"arrived, not taken",
         stalled,
         QStringLiteral("send-stalled"),
         State::Posted,
         Next::WindowsSending,
         2,
         {failed, ok}},
        {"taken, the reply held back, then a command line",
         taken,
         QStringLiteral("sent-then-hang"),
         State::Posted,
         Next::CommandLine,
         1,
         {ok, ok}},
        {"during the log-in", loginHeld, {}, State::Due, Next::WindowsSending, 1, {ok}},
        {"during the log-in, then a command line",
         loginHeld,
         {},
         State::Due,
         Next::CommandLine,
         1,
         {ok, ok}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const QString message = QStringLiteral("killed: ") + QString::fromLatin1(row.what);
        ASSERT_TRUE(s_sim->setFault(row.fault));

        QProcess program;
        startSend(program, message);
        QByteArray said;
        ASSERT_TRUE(test::waitUntil(
            [&] {
                said += program.readAllStandardError();
                const bool there = row.note.isEmpty() ? said.contains("request log-in: ")
                                                      : postsOf(message, row.note) == 1;
                return there || program.state() == QProcess::NotRunning;
            },
            120000))
            << said.toStdString();
        ASSERT_EQ(program.state(), QProcess::Running) << said.toStdString();
        program.kill();
        ASSERT_TRUE(program.waitForFinished());
        ASSERT_TRUE(s_sim->setFault(QStringLiteral("clear=1")));
        EXPECT_EQ(postsOf(message), row.note.isEmpty() ? 0 : 1);

        // What the kill left: the message in the journal, no record.
        QFile journal(records::WaitingListFile::defaultPath());
        ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
        const QByteArray lines = journal.readAll();
        const QByteArray state = "\"state\":\"" + records::stateName(row.left).toLatin1() + '"';
        EXPECT_TRUE(lines.contains(state)) << lines.toStdString();
        records::WaitingListFile file;
        ASSERT_FALSE(file.refresh());
        ASSERT_EQ(file.items().size(), 1u);
        const WaitingMessage left = file.items().begin()->second;
        EXPECT_EQ(left.state, row.left);
        EXPECT_EQ(left.origin, WaitingMessage::Origin::CommandLine);
        EXPECT_EQ(left.number, kNumber);
        EXPECT_EQ(left.message, message);
        EXPECT_EQ(portal::testing::recordedStatuses(), QStringList{});

        if (row.next == Next::WindowsSending) {
            windowsSending(file);
        } else {
            const QString own = QStringLiteral("the next one: ") + QString::fromLatin1(row.what);
            commandLinesSending(own);
            EXPECT_EQ(postsOf(own, QStringLiteral("sent")), 1);
            ASSERT_FALSE(file.refresh());
            EXPECT_TRUE(file.items().empty());
        }
        EXPECT_EQ(postsOf(message, QStringLiteral("sent")), 1);
        EXPECT_EQ(postsOf(message), row.posts);
        EXPECT_EQ(portal::testing::recordedStatuses(), row.recs);

        ASSERT_TRUE(s_sim->reset());
        QFile::remove(records::WaitingListFile::defaultPath());
        QFile::resize(QStringLiteral("rec.dat"), 0);
    }
}

} // namespace
