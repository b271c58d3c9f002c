// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli_process.h"

#include "core/sender_lock.h"

#include "platform/credential_store.h"
#include "platform/settings.h"
#include "portal/connection.h"
#include "records/waiting_list_file.h"
#include "support/portal_sim.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <sys/stat.h>

using cli_test::ProgramRun;

namespace {

// The account SetUp stores as the remembered log-in, so a run without --user or --password-stdin
// logs in with this address and kPassword.
const QString kEmail = QStringLiteral("cron@mail.test");
// The ampersand, space, plus and percent sign have meaning in a form-encoded body. If the program
// posted them unescaped, the password field the simulator decodes would differ from this text.
const QString kPassword = QStringLiteral("p&ss word+%");
const QString kExpressEmail = QStringLiteral("alert@mail.test");
const QString kExpressPassword = QStringLiteral("xp");
// The full line as printed, ending in its newline, so tests can join the next expected line
// directly to it and compare exactly or as a prefix.
const QString kClearTextWarning =
    QStringLiteral("quorvalis: warning: the password travels unencrypted: portal.ini says "
                   "Scheme = http for a portal on another machine\n");

// The program as a script runs it: its own process, the remembered log-in in the settings
// (the password protected, as the window stores it), the simulator as every portal host.
class CliSendTest : public ::testing::Test {
protected:
    // One simulator process serves the whole suite, and SetUp resets it between tests. Each
    // account is written as address:password:number:family. The tests expect sends from the
    // account with 4 at www4.portal.test and from the one with 2 at www2.portal.test.
    static void SetUpTestSuite()
    {
        s_sim = std::make_unique<PortalSim>(QStringList{
            QStringLiteral("--account"), kEmail + u':' + kPassword + QStringLiteral(":4:standard"),
            QStringLiteral("--account"),
            kExpressEmail + u':' + kExpressPassword + QStringLiteral(":2:express")});
    }
    // Destroys the simulator when the suite ends instead of leaving it to static destruction at
    // program exit.
    static void TearDownTestSuite() { s_sim.reset(); }

    // Rewrites everything a test may have changed: the simulator's state, the stored user and
    // password, the domain and portal.ini. Tests can therefore alter these freely and need not put
    // them back for the next one.
    void SetUp() override
    {
        ASSERT_TRUE(s_sim->isRunning());
        ASSERT_TRUE(s_sim->reset());
        ASSERT_TRUE(m_dir.isValid());
        platform::CredentialStore store;
        ASSERT_TRUE(store.open());
        ASSERT_TRUE(store.storeUser(kEmail));
        ASSERT_TRUE(store.storePassword(kPassword));
        store.close();
        QSettings settings(platform::settingsFilePath(), QSettings::IniFormat);
        settings.setValue(QLatin1String(platform::kPortalDomain.name),
                          QStringLiteral("portal.test"));
        // Forces the write to disk now, because the program under test is another process and
        // reads the file itself. It also makes the status checked next reflect that write.
        settings.sync();
        ASSERT_EQ(settings.status(), QSettings::NoError);
        // The simulator speaks plain http, which only portal.ini can choose.
        writePortalIni("[Portal]\nScheme = http\n");
    }

    // Replaces the whole of portal.ini, so a key absent from the text is absent from the file. The
    // file is closed on return, before any program run can read it. A failed ASSERT here leaves
    // only this helper, not the calling test.
    static void writePortalIni(const QByteArray& text)
    {
        QFile file(platform::portalContractFilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    // Runs the program's send command in m_dir with the input on its standard input. Both proxy
    // variables point at the simulator, so requests for the portal.test hosts reach it without
    // those names having to resolve. A non-empty proxy takes its place, which is how the closed
    // port is tested.
    ProgramRun send(const QStringList& arguments, const QByteArray& input = {},
                    const QString& proxy = {})
    {
        const QString through = proxy.isEmpty() ? s_sim->proxyUrl() : proxy;
        return cli_test::runProgram(
            m_dir.path(), QStringList{QStringLiteral("send")} << arguments, input,
            {{QStringLiteral("http_proxy"), through}, {QStringLiteral("https_proxy"), through}});
    }

    // Makes an empty rec.dat, which is what switches recording on: the program records into an
    // existing file and does not create one. A test that checks records must call this before
    // send.
    void createHistory() const
    {
        QFile file(m_dir.filePath(QStringLiteral("rec.dat")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    // Number, message and status of every record of rec.dat, in file order.
    QStringList records() const
    {
        // A missing file yields the same empty list as an empty one, so tests that care about the
        // difference check QFile::exists as well.
        QFile file(m_dir.filePath(QStringLiteral("rec.dat")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray bytes = file.readAll();
        QStringList out;
        // Records are 150 bytes each, and a shorter remainder at the end is ignored. Three records
        // make 450 bytes and are read at 0, 150 and 300.
        for (qsizetype at = 0; at + 150 <= bytes.size(); at += 150) {
            // Each text is stored as a length byte followed by its characters. For the number
            // 5551234, byte 21 holds 7 and bytes 22 to 28 the digits. The offsets leave room for
            // 20 characters of number, 100 of message and 6 of status, which ends the record at
            // byte 150.
            const auto text = [&](qsizetype offset) {
                return QString::fromLatin1(bytes.mid(at + offset + 1, bytes[at + offset]));
            };
            out << text(21) + u'|' + text(42) + u'|' + text(143);
        }
        return out;
    }

    // Picks the logged requests whose note equals the given text exactly, keeping the log's order.
    // A longer note that merely starts with it is not matched.
    static QList<SimRequest> requestsNoted(const QString& note)
    {
        QList<SimRequest> found;
        for (const SimRequest& request : s_sim->requests()) {
            if (request.note == note)
                found << request;
        }
        return found;
    }

    // Shared by all tests of the suite, hence static. m_dir belongs to the fixture object, which
    // the framework builds anew for each test, so rec.dat and ctinfo.dat are absent at the start.
    static inline std::unique_ptr<PortalSim> s_sim;
    QTemporaryDir m_dir;
};

// A refusal in the middle must not stop the run: the third number is still sent to and each
// outcome is reported and recorded in the order given.
TEST_F(CliSendTest, SeveralNumbersInOneLogInRecordEachOutcomeInOrder)
{
    createHistory();
    // Percent sign, quotes and ampersand show that the message survives both form encoding and the
    // record format unchanged.
    const QString message = QStringLiteral("Disk 93% full, see \"df\" & act");
    const ProgramRun run =
        send({QStringLiteral("--to"), QStringLiteral("5551234"), QStringLiteral("--to"),
              QStringLiteral("0000"), QStringLiteral("--to"), QStringLiteral("+15559876"),
              QStringLiteral("--message"), message});
    // One refused number out of three is enough for exit code 1, although the other two were sent.
    EXPECT_EQ(run.code, 1) << run.err.toStdString();
    EXPECT_EQ(run.err, kClearTextWarning +
                           QStringLiteral("1/3 5551234 ok\n2/3 0000 refused: The message could not "
                                          "be delivered to that number.\n3/3 +15559876 ok\n"));
    // Progress and warnings belong on standard error, so standard output stays empty.
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_EQ(records(),
              (QStringList{QStringLiteral("5551234|") + message + QStringLiteral("|ok"),
                           QStringLiteral("0000|") + message + QStringLiteral("|failed"),
                           QStringLiteral("+15559876|") + message + QStringLiteral("|ok")}));

    // One log-in with the remembered, protected password; every send to the account's
    // server with the message whole.
    const QList<SimRequest> logins = requestsNoted(QStringLiteral("login-ok"));
    // Three recipients but one log-in: the session is reused. ASSERT is needed here because
    // first() on an empty list is not allowed.
    ASSERT_EQ(logins.size(), 1);
    EXPECT_EQ(logins.first().field("password"), kPassword.toUtf8());
    // This joins two filtered lists, two sent and one refused, so it is not in sending order. The
    // loop below therefore checks only what must hold for every request alike.
    QList<SimRequest> sends = requestsNoted(QStringLiteral("sent"));
    sends << requestsNoted(QStringLiteral("send-refused"));
    ASSERT_EQ(sends.size(), 3);
    for (const SimRequest& request : sends) {
        EXPECT_EQ(request.host, QStringLiteral("www4.portal.test"));
        EXPECT_EQ(request.field("smsMessage"), message.toUtf8());
    }
}

// Another running copy sends the waiting list (here this test, holding its lock) and does
// not end within the timeout: the message is left there for it (exit 6), nothing reaches
// the portal meanwhile, and once that copy is gone the next send sends it first, once,
// then its own.
TEST_F(CliSendTest, WhileAnotherCopySendsTheWaitingListTheMessageIsLeftToItAndGoesOnce)
{
    createHistory();
    const QString left = QStringLiteral("left for the copy that sends");
    auto holder = std::make_unique<core::SenderLock>(records::WaitingListFile::defaultPath() +
                                                     QStringLiteral(".sender"));
    ASSERT_TRUE(holder->tryTake());
    const ProgramRun waited =
        send({QStringLiteral("--to"), QStringLiteral("5551234"), QStringLiteral("--message"), left,
              QStringLiteral("--timeout"), QStringLiteral("1")});
    EXPECT_EQ(waited.code, 6) << waited.err.toStdString();
    const QString copy = QStringLiteral("(process %1").arg(QCoreApplication::applicationPid());
    EXPECT_TRUE(waited.err.contains(QStringLiteral("another running copy of the program ") + copy))
        << waited.err.toStdString();
    EXPECT_TRUE(
        waited.err.contains(QStringLiteral("\n1/1 5551234 waiting: in the waiting list as ")))
        << waited.err.toStdString();
    EXPECT_TRUE(s_sim->requests().isEmpty()) << s_sim->requests().size();
    records::WaitingListFile journal;
    ASSERT_FALSE(journal.refresh());
    ASSERT_EQ(journal.items().size(), 1u);
    EXPECT_EQ(journal.items().begin()->second.state, records::WaitingMessage::State::Due);
    EXPECT_EQ(journal.items().begin()->second.message, left);

    holder.reset();
    const QString own = QStringLiteral("its own");
    const ProgramRun next =
        send({QStringLiteral("--to"), QStringLiteral("5559876"), QStringLiteral("--message"), own});
    EXPECT_EQ(next.code, 0) << next.err.toStdString();
    EXPECT_EQ(next.err, kClearTextWarning + QStringLiteral("1/1 5559876 ok\n"));
    EXPECT_EQ(records(), (QStringList{QStringLiteral("5551234|") + left + QStringLiteral("|ok"),
                                      QStringLiteral("5559876|") + own + QStringLiteral("|ok")}));
    EXPECT_EQ(requestsNoted(QStringLiteral("sent")).size(), 2);
    ASSERT_FALSE(journal.refresh());
    EXPECT_TRUE(journal.items().empty());
}

TEST_F(CliSendTest, PasswordAndMessageFromStandardInputOnTheExpressFamilyQuietly)
{
    // No rec.dat: nothing is recorded and nothing is made.
    platform::CredentialStore store;
    // Swaps the remembered account for the express one and drops its password, so the log-in can
    // succeed only with the password from standard input.
    ASSERT_TRUE(store.open());
    ASSERT_TRUE(store.storeUser(kExpressEmail));
    ASSERT_TRUE(store.forgetPassword());
    store.close();

    // With no --message given, the first input line is the password and the rest is the message.
    // Line breaks inside the message are kept and the last one is dropped: "CPU hot\non web-2\n"
    // is sent as "CPU hot\non web-2".
    const ProgramRun run =
        send({QStringLiteral("--password-stdin"), QStringLiteral("--quiet"), QStringLiteral("--to"),
              QStringLiteral("5551234"), QStringLiteral("--to"), QStringLiteral("5554321")},
             kExpressPassword.toUtf8() + "\nCPU hot\non web-2\n");
    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    // Here --quiet silences the clear-text warning and the note about the absent rec.dat as well
    // as the progress lines.
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    const QList<SimRequest> sends = requestsNoted(QStringLiteral("sent"));
    ASSERT_EQ(sends.size(), 2);
    // The second request is examined, so this also shows that the later recipient gets the right
    // host and the whole message, not only the first.
    EXPECT_EQ(sends.at(1).host, QStringLiteral("www2.portal.test"));
    EXPECT_EQ(sends.at(1).field("smsToNumbers"), "5554321");
    EXPECT_EQ(sends.at(1).field("smsMessage"), "CPU hot\non web-2");
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("rec.dat"))));
}

// A verbose run tells its steps and requests, and still no secret: not the password, the
// message, the number, nor the portal's session cookie.
TEST_F(CliSendTest, AVerboseRunNamesItsStepsAndNoSecret)
{
    // The --user address takes the place of the stored one, and its password comes from standard
    // input, so the stored password of the other account plays no part.
    const ProgramRun run =
        send({QStringLiteral("--verbose"), QStringLiteral("--user"), kExpressEmail,
              QStringLiteral("--password-stdin"), QStringLiteral("--to"), QStringLiteral("5551234"),
              QStringLiteral("--message"), QStringLiteral("meet at noon")},
             kExpressPassword.toUtf8() + "\n");
    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("quorvalis.portal: request log-in: POST")))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("request send: POST"))) << run.err.toStdString();
    // The progress lines name the number, as asked: the message and the credentials never.
    const QString everything = run.out + run.err;
    // The account's password is too short to look for alone: as it is posted, then.
    for (const QString& secret :
         {QStringLiteral("password=") + kExpressPassword, QStringLiteral("meet at noon"),
          QStringLiteral("Cookie"), QStringLiteral("cookie:")})
        EXPECT_FALSE(everything.contains(secret)) << secret.toStdString();
}

// A machine where the window never ran: the address by --user, the password on standard
// input; numbers as people write them and contacts by name, all sent plain; without
// rec.dat the script is told once that nothing will be recorded.
TEST_F(CliSendTest, UserAndPasswordGivenContactsByNameAndNumbersAsWritten)
{
    // Overwrites the log-in SetUp stored, leaving neither address nor password to fall back on.
    platform::CredentialStore store;
    ASSERT_TRUE(store.open());
    ASSERT_TRUE(store.storeUser(QString()));
    ASSERT_TRUE(store.forgetPassword());
    store.close();
    QFile book(m_dir.filePath(QStringLiteral("ctinfo.dat")));
    ASSERT_TRUE(book.open(QIODevice::WriteOnly));
    // Builds one 21-byte field: the length byte, the text, then zeros up to 20 characters. "Grace
    // Hopper" gives 1 + 12 + 8 bytes. The text must not exceed 20 characters, or the padding count
    // turns negative and the field grows too long.
    const auto field = [](const QByteArray& text) {
        return QByteArray(1, static_cast<char>(text.size())) + text +
               QByteArray(20 - text.size(), '\0');
    };
    // A contact is a name field followed by a number field, 42 bytes together, so this writes two
    // contacts.
    book.write(field("Grace Hopper") + field("+1 555 777 0") + field("Alan") + field("5550099"));
    // Closing flushes the buffered bytes; the program would otherwise find an incomplete book.
    book.close();

    // Spaces, brackets and hyphens are stripped while a leading plus stays: "+1 (555) 010-22"
    // becomes +155501022. The contact is typed in lower case yet must match "Grace Hopper", whose
    // "+1 555 777 0" becomes +15557770.
    const ProgramRun run =
        send({QStringLiteral("--user"), kExpressEmail, QStringLiteral("--password-stdin"),
              QStringLiteral("--to"), QStringLiteral("+1 (555) 010-22"),
              QStringLiteral("--to-contact"), QStringLiteral("grace hopper"),
              QStringLiteral("--message"), QStringLiteral("Standup in 5")},
             kExpressPassword.toUtf8() + "\n");
    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    // The note concerns the whole run, so two recipients still produce it just once.
    EXPECT_EQ(run.err.count(QStringLiteral("nothing will be recorded")), 1)
        << run.err.toStdString();
    EXPECT_TRUE(run.err.startsWith(kClearTextWarning + QStringLiteral("quorvalis: no rec.dat in ")))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.endsWith(QStringLiteral("1/2 +155501022 ok\n2/2 +15557770 ok\n")))
        << run.err.toStdString();
    const QList<SimRequest> sends = requestsNoted(QStringLiteral("sent"));
    ASSERT_EQ(sends.size(), 2);
    EXPECT_EQ(sends.at(0).field("smsToNumbers"), "+155501022");
    EXPECT_EQ(sends.at(1).field("smsToNumbers"), "+15557770");
    // Shows that the log-in used the address from the command line.
    EXPECT_EQ(requestsNoted(QStringLiteral("login-ok")).first().field("username"),
              kExpressEmail.toUtf8());
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("rec.dat"))));
}

// A refused log-in has its own exit code, 3, apart from 1 for a refused number and 4 for a portal
// that cannot be reached.
TEST_F(CliSendTest, ARefusedLogInEndsWithThreeAfterTheWindowsBoundAndRecordsNothing)
{
    createHistory();
    const ProgramRun run =
        send({QStringLiteral("--password-stdin"), QStringLiteral("--to"), QStringLiteral("5551234"),
              QStringLiteral("--message"), QStringLiteral("hello")},
             "not the password\n");
    EXPECT_EQ(run.code, 3);
    EXPECT_TRUE(run.err.contains(QStringLiteral("the portal refused the log-in")));
    // The input chosen as the password is a phrase that can be searched for, to show that the
    // rejected password is not echoed in the error.
    EXPECT_FALSE(run.err.contains(QStringLiteral("not the password")));
    // rec.dat exists, so recording is on, yet no "failed" record may appear: the run ended before
    // any send was tried.
    EXPECT_TRUE(records().isEmpty());
    // The first log-in and the re-posts the window allows, then no more.
    EXPECT_EQ(requestsNoted(QStringLiteral("login-refused")).size(),
              portal::Connection::kMaxLoginRetries + 1);
    EXPECT_TRUE(requestsNoted(QStringLiteral("sent")).isEmpty());
}

// Each way a send can go wrong at the portal, as a script meets it: what it is told, the
// exit code, what rec.dat holds, and how often the portal took the message. A message is
// never recorded "failed" while the portal took it, and never sent twice.
TEST_F(CliSendTest, EveryFaultEndsWithinItsDeadlineWithTheRightOutcomeAndRecord)
{
    const ClosedPort closed;
    ASSERT_TRUE(closed.isValid());
    struct Row {
        const char* name;
        QString fault; // simulator switches, or empty
        QString proxy; // empty: the simulator
        const char* number;
        int code;
        QString said;   // the progress line or the failure, as it begins
        QString record; // rec.dat's status for the number, empty for none
        int taken;      // times the portal took the message
    };
    const QString reason = QStringLiteral("The message could not be delivered to that number.");
    const Row rows[] = {
        {"a refused number",
         QStringLiteral("refuseNumber=9991234"),
         {},
         "9991234",
         1,
         QStringLiteral("1/1 9991234 refused: ") + reason,
         QStringLiteral("failed"),
         0},
        {"taken, then the connection dropped before the reply",
         QStringLiteral("dropAfterSend=5550001"),
         {},
         "5550001",
         0,
         QStringLiteral("1/1 5550001 ok"),
         QStringLiteral("ok"),
         1},
        {"taken, and never answered",
         QStringLiteral("hangAfterSend=5550002"),
         {},
         "5550002",
         0,
         QStringLiteral("1/1 5550002 ok"),
         QStringLiteral("ok"),
         1},
        {"a closed port",
         {},
         closed.proxyUrl(),
         "5550003",
         4,
         // Every number has its line, then the reason is said once more.
         QStringLiteral("1/1 5550003 not sent: the portal could not be reached "
                        "(net::ERR_PROXY_CONNECTION_FAILED)\nquorvalis: the portal could not be "
                        "reached (net::ERR_PROXY_CONNECTION_FAILED)"),
         {},
         0},
        {"an HTTP 500 page for the log-in",
         QStringLiteral("error500On=login"),
         {},
         "5550004",
         4,
         QStringLiteral("1/1 5550004 not sent: the portal could not be reached (HTTP "
                        "500)\nquorvalis: the portal could not be reached (HTTP 500)"),
         {},
         0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(s_sim->reset());
        if (!row.fault.isEmpty()) {
            ASSERT_TRUE(s_sim->setFault(row.fault));
        }
        QFile::remove(m_dir.filePath(QStringLiteral("rec.dat")));
        createHistory();
        const ProgramRun run = send({QStringLiteral("--to"), QString::fromLatin1(row.number),
                                     QStringLiteral("--message"), QStringLiteral("Fault drill"),
                                     QStringLiteral("--timeout"), QStringLiteral("4")},
                                    {}, row.proxy);
        EXPECT_EQ(run.code, row.code) << run.err.toStdString();
        // The portal.test of the simulator is reached by http, which is said first.
        EXPECT_TRUE(run.err.startsWith(kClearTextWarning + row.said)) << run.err.toStdString();
        EXPECT_EQ(records(), row.record.isEmpty()
                                 ? QStringList{}
                                 : QStringList{QString::fromLatin1(row.number) +
                                               QStringLiteral("|Fault drill|") + row.record});
        if (row.proxy.isEmpty()) {
            int taken = 0;
            for (const SimRequest& request : s_sim->requests())
                taken += request.note.startsWith(QStringLiteral("sent")) ? 1 : 0;
            EXPECT_EQ(taken, row.taken);
        }
    }
}

} // namespace

namespace {

// Settings, portal.ini and input that would send the password or a message where the user
// did not mean it, or forge a progress line: each stops before anything reaches the
// portal, with its exit code and a message.
TEST_F(CliSendTest, UnsafeSettingsAndInputStopBeforeAnythingIsSent)
{
    const QString settingsPath = platform::settingsFilePath();
    const QString contractPath = platform::portalContractFilePath();
    // Writes the domain straight into the settings file, as a user's edit would, and syncs so that
    // the next run reads it.
    const auto setDomain = [&](const QString& domain) {
        QSettings settings(settingsPath, QSettings::IniFormat);
        settings.setValue(QLatin1String(platform::kPortalDomain.name), domain);
        settings.sync();
    };
    const auto writeContract = [&](const QByteArray& text) { writePortalIni(text); };
    // prepare makes the one change under test on top of the good state the loop sets up. Its
    // lambdas capture locals by reference, which holds because they are called within this
    // function.
    struct Case {
        const char* name;
        std::function<void()> prepare;
        QStringList arguments;
        QByteArray input;
        int code;
        QString message;
    };
    const QStringList toOne{QStringLiteral("--to"), QStringLiteral("5551234")};
    const Case cases[] = {
        {"a PortalDomain that is no host name",
         [&] { setDomain(QStringLiteral("evil.test/x")); },
         toOne + QStringList{QStringLiteral("--message"), QStringLiteral("hi")},
         {},
         2,
         QStringLiteral("the setting PortalDomain in ") + settingsPath +
             QStringLiteral(" is not a plain host name; nothing was sent")},
        {"a settings file others may write",
         [&] { ::chmod(QFile::encodeName(settingsPath).constData(), 0666); },
         toOne + QStringList{QStringLiteral("--message"), QStringLiteral("hi")},
         {},
         3,
         QStringLiteral("are not used: another user owns the file, or others may write to it")},
        {"a number with a line break",
         [] {},
         {QStringLiteral("--to"), QStringLiteral("555\n2/2 0000 ok"), QStringLiteral("--message"),
          QStringLiteral("hi")},
         {},
         2,
         QStringLiteral("the number '555\u21B5"
                        "2/2 0000 ok' holds a control character")},
        {"a number with an escape",
         [] {},
         {QStringLiteral("--to"), QStringLiteral("555\x1b[2K"), QStringLiteral("--message"),
          QStringLiteral("hi")},
         {},
         2,
         QStringLiteral("the number '555\u00B7[2K' holds a control character")},
        {"a message beyond portal.ini's limit",
         [&] { writeContract("[Portal]\nScheme = http\nMessageLimit = 10\n"); },
         toOne + QStringList{QStringLiteral("--message"), QStringLiteral("eleven char")},
         {},
         2,
         QStringLiteral("the message is longer than the 10 characters the portal takes")},
        {"a huge message on standard input, refused before it is all read", [] {}, toOne,
         QByteArray(40000, 'x'), 2,
         QStringLiteral("the message is longer than the 1600 characters the portal takes")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(s_sim->reset());
        // Domain, file mode and portal.ini are all put right before prepare spoils one of them. In
        // the other order a case would inherit the last one's damage, or have its own undone.
        setDomain(QStringLiteral("portal.test"));
        ::chmod(QFile::encodeName(settingsPath).constData(), 0600);
        writeContract("[Portal]\nScheme = http\n");
        c.prepare();
        const ProgramRun run = send(c.arguments, c.input);
        EXPECT_EQ(run.code, c.code);
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
        // The raw escape must not reach the terminal, and a line break in a number must not start
        // a line that looks like a progress report for a second recipient.
        EXPECT_FALSE(run.err.contains(QLatin1Char('\x1b')));
        EXPECT_FALSE(run.err.contains(QStringLiteral("\n2/2")));
        // Not even a log-in may be logged, so the checks have to come before the first contact
        // with the portal.
        EXPECT_TRUE(s_sim->requests().isEmpty()) << s_sim->requests().size();
    }
    ::chmod(QFile::encodeName(settingsPath).constData(), 0600);
    setDomain(QStringLiteral("portal.test"));

    // A message of exactly the limit goes.
    writeContract("[Portal]\nScheme = http\nMessageLimit = 10\n");
    // "ten chars!" is 10 characters long, so together with the 11-character case it fixes the
    // limit as inclusive.
    const ProgramRun exact =
        send(toOne + QStringList{QStringLiteral("--message"), QStringLiteral("ten chars!")});
    EXPECT_EQ(exact.code, 0) << exact.err.toStdString();
    // Exactly one is expected because the last case in the loop reset the simulator and left its
    // log empty.
    ASSERT_EQ(requestsNoted(QStringLiteral("sent")).size(), 1);
    EXPECT_EQ(requestsNoted(QStringLiteral("sent")).first().field("smsMessage"), "ten chars!");
}

// With no scheme written the log-in goes by https only: a portal that has none is an outcome
// naming the setting, and nothing goes by http instead. Written http is warned of.
TEST_F(CliSendTest, HttpsUnlessPortalIniSaysHttpAndThenAWarning)
{
    createHistory();
    const QStringList toOne{QStringLiteral("--to"), QStringLiteral("5551234"),
                            QStringLiteral("--message"), QStringLiteral("hi")};
    // SetUp wrote Scheme = http, so the file has to go for the default scheme to apply.
    QFile::remove(platform::portalContractFilePath());
    const ProgramRun https = send(toOne);
    EXPECT_EQ(https.code, 4) << https.err.toStdString();
    // The error must name both the cause and the setting that would change it, so that the user
    // can act on the message alone.
    EXPECT_TRUE(https.err.contains(QStringLiteral("did not answer https")) &&
                https.err.contains(QStringLiteral("Scheme = http")))
        << https.err.toStdString();
    EXPECT_FALSE(https.err.contains(QStringLiteral("unencrypted:")));
    // CONNECT only asks the proxy for a tunnel, as https does. Any other method in the log would
    // mean a request had gone out in plain http.
    for (const SimRequest& request : s_sim->requests())
        EXPECT_EQ(request.method, QStringLiteral("CONNECT")) << request.url.toStdString();
    EXPECT_TRUE(records().isEmpty());

    // Clears the CONNECT attempts, then repeats the same arguments with only portal.ini changed,
    // so the scheme alone accounts for the different result.
    ASSERT_TRUE(s_sim->reset());
    writePortalIni("[Portal]\nScheme = http\n");
    const ProgramRun http = send(toOne);
    EXPECT_EQ(http.code, 0) << http.err.toStdString();
    EXPECT_TRUE(http.err.startsWith(kClearTextWarning)) << http.err.toStdString();
}

} // namespace

TEST_F(CliSendTest, TheInboxShowsEveryMessageAndWithNewOnlyThoseNotSeenBefore)
{
    const auto inbox = [&](const QStringList& options) {
        return cli_test::runProgram(m_dir.path(), QStringList{QStringLiteral("inbox")} << options,
                                    {}, {{QStringLiteral("http_proxy"), s_sim->proxyUrl()}});
    };
    // Never looked at: everything is new, once.
    ProgramRun run = inbox({QStringLiteral("--new"), QStringLiteral("--json")});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    const QStringList first = run.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(first.isEmpty());
    EXPECT_TRUE(first.first().contains(QStringLiteral("\"new\":true")))
        << first.first().toStdString();
    EXPECT_TRUE(first.first().contains(QStringLiteral("\"sender\":\"+1555")))
        << first.first().toStdString();
    run = inbox({QStringLiteral("--new")});
    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QString()) << "seen by the first";

    ASSERT_EQ(s_sim->control(QStringLiteral("/__sim/inbox?add=back%20at%206")), QByteArray("ok\n"));
    run = inbox({});
    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    const QStringList all = run.out.split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(all.size(), first.size() + 1);
    // Sender, time (none on this page) and text, the page's label and marks left out.
    EXPECT_TRUE(all.last().startsWith(QStringLiteral("+1555"))) << all.last().toStdString();
    EXPECT_TRUE(all.last().endsWith(QStringLiteral("\t\tback at 6"))) << all.last().toStdString();
    run = inbox({QStringLiteral("--new")});
    EXPECT_EQ(run.out.count(u'\n'), 1) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("back at 6")));
    EXPECT_EQ(inbox({QStringLiteral("--new")}).out, QString());
}

// An SMS is anyone's text: one that would retitle or recolour the terminal reaches a
// terminal with its control characters shown as codes, as every command's portal text
// does; to a pipe it goes as it came.
TEST_F(CliSendTest, TheInboxShowsAnSmsEscapesOnATerminalAsCodes)
{
    // ESC ] 0 ; title BEL retitles the window; ESC [ 31 m turns what follows red.
    ASSERT_EQ(s_sim->control(QStringLiteral("/__sim/inbox?add=%1B%5D0%3Bowned%07%1B%5B31mred")),
              QByteArray("ok\n"));
    const QList<QPair<QString, QString>> proxy{{QStringLiteral("http_proxy"), s_sim->proxyUrl()}};
    const ProgramRun onTerminal =
        cli_test::runProgramOnTerminal(m_dir.path(), {QStringLiteral("inbox")}, proxy);
    ASSERT_EQ(onTerminal.code, 0) << onTerminal.err.toStdString();
    EXPECT_FALSE(onTerminal.out.contains(QChar(0x1B))) << onTerminal.out.toStdString();
    EXPECT_FALSE(onTerminal.out.contains(QChar(0x07))) << onTerminal.out.toStdString();
    EXPECT_TRUE(onTerminal.out.contains(QStringLiteral("\\x1B]0;owned\\x07\\x1B[31mred")))
        << onTerminal.out.toStdString();
    // The lines keep their layout: one message a line, its parts apart by tabs.
    EXPECT_TRUE(onTerminal.out.contains(QLatin1Char('\t')));
    EXPECT_TRUE(onTerminal.out.endsWith(QLatin1Char('\n')));

    const ProgramRun piped =
        cli_test::runProgram(m_dir.path(), {QStringLiteral("inbox")}, {}, proxy);
    ASSERT_EQ(piped.code, 0) << piped.err.toStdString();
    EXPECT_TRUE(piped.out.contains(QStringLiteral("\x1B]0;owned\x07\x1B[31mred")))
        << piped.out.toStdString();
}
