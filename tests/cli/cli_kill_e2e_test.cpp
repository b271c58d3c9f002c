// SPDX-License-Identifier: GPL-3.0-or-later
// The command line's own send killed (-9) while its message is on its way: the waiting
// list's journal holds the message as posted, and the next start of the sending (the
// waiting list's sender, as the window runs it) settles it against the portal's sent folder
// instead of posting it blindly: the portal takes the message once, and rec.dat records it
// once as sent.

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

    // The program's own send of `message`, started and left running.
    void startSend(QProcess& program, const QString& message) const
    {
        program.setWorkingDirectory(m_dir.path());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("http_proxy"), s_sim->proxyUrl());
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(QV_BINARY),
                      {QStringLiteral("send"), QStringLiteral("--user"), kEmail,
                       QStringLiteral("--password-stdin"), QStringLiteral("--to"), kNumber,
                       QStringLiteral("--message"), message});
        ASSERT_TRUE(program.waitForStarted());
        program.write(kPassword.toUtf8() + '\n');
        program.closeWriteChannel();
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

// Killed once the post went: taken by the portal (its reply held back), or arrived and
// stalled before the portal took it. Either way the journal says "posted"; the next start
// looks in the sent folder: one found there is recorded "ok" and never posted again; one
// not found is recorded as not sent, waits, and goes once.
TEST_F(CliKillTest, KilledWithItsMessageOnItsWayTheNextStartSettlesItAndItGoesOnce)
{
    struct Row {
        const char* what;
        QString fault;    // aimed at the number
        QString note;     // the simulator's note for the post the program was killed after
        qsizetype posts;  // the posts of the message the portal received in the end
        QStringList recs; // rec.dat's statuses in the end
    };
    const Row rows[] = {
        {"taken, the reply held back",
         QStringLiteral("hangAfterSend="),
         QStringLiteral("sent-then-hang"),
         1,
         {QStringLiteral("ok")}},
        {"arrived, not taken",
         QStringLiteral("stallBeforeSend="),
         QStringLiteral("send-stalled"),
         2,
         {QStringLiteral("failed"), QStringLiteral("ok")}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const QString message = QStringLiteral("killed: ") + QString::fromLatin1(row.what);
        ASSERT_TRUE(s_sim->setFault(row.fault + kNumber));

        QProcess program;
        startSend(program, message);
        ASSERT_TRUE(test::waitUntil(
            [&] {
                return postsOf(message, row.note) == 1 || program.state() == QProcess::NotRunning;
            },
            120000))
            << program.readAllStandardError().toStdString();
        ASSERT_EQ(program.state(), QProcess::Running)
            << program.readAllStandardError().toStdString();
        program.kill();
        ASSERT_TRUE(program.waitForFinished());
        ASSERT_TRUE(s_sim->setFault(QStringLiteral("clear=1")));

        // What the kill left: the message on its way in the journal, no record.
        QFile journal(records::WaitingListFile::defaultPath());
        ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
        const QByteArray lines = journal.readAll();
        EXPECT_TRUE(lines.contains("\"state\":\"posted\"")) << lines.toStdString();
        records::WaitingListFile file;
        ASSERT_FALSE(file.refresh());
        ASSERT_EQ(file.items().size(), 1u);
        const WaitingMessage left = file.items().begin()->second;
        EXPECT_EQ(left.state, WaitingMessage::State::Posted);
        EXPECT_EQ(left.number, kNumber);
        EXPECT_EQ(left.message, message);
        EXPECT_EQ(portal::testing::recordedStatuses(), QStringList{});

        // The next start of the sending, on that journal.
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
        EXPECT_EQ(postsOf(message, QStringLiteral("sent")), 1);
        EXPECT_EQ(postsOf(message), row.posts);
        EXPECT_EQ(portal::testing::recordedStatuses(), row.recs);

        ASSERT_TRUE(s_sim->reset());
        QFile::remove(records::WaitingListFile::defaultPath());
        QFile::resize(QStringLiteral("rec.dat"), 0);
    }
}

} // namespace
