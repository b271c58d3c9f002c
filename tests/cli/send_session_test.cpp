// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/exit_codes.h"
#include "cli/send_session.h"
#include "core/sender_lock.h"
#include "portal/connection.h"
#include "portal/connection_fakes.h"
#include "records/waiting_list_file.h"
#include "support/event_wait.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <utility>

using namespace cli;
using portal::testing::CallLog;
using portal::testing::ScriptedBrowser;

namespace {

// Plays whole send sessions against a scripted browser and checks how each ends: the exit code,
// the line told for each number, the failure text and what stays in the waiting list. Most cases
// are a list of pages, which play() hands to a started session one at a time until it finishes.
// The log of requests shows what went to the portal and in which order. Files such as rec.dat are
// found through the current directory, which the fixture moves to a temporary one; tests that play
// several cases clear the log and remove the waiting list between them.
struct Page {
    Page(QString pageText, QString pageLocation, QString mainParagraph = {},
         portal::PageLoad howItLoaded = {})
        : text(std::move(pageText)), location(std::move(pageLocation)),
          paragraph(std::move(mainParagraph)), load(std::move(howItLoaded))
    {
    }
    QString text;
    QString location;
    QString paragraph;
    portal::PageLoad load;
};

// The address where the log-in lands decides the page family. After this one the session wants the
// send form before each post, so a script needs a form page ahead of each reply.
const QString kStandardLanding =
    QStringLiteral("https://www3.portal.test/members/contacts/contacts.asp");
// After this landing the session posts at once, to this same address, so the pages that follow are
// replies with no form between them.
const QString kExpressLanding = QStringLiteral("https://www3.portal.test/sms/xsms.asp");
// Text by which the session knows the standard family's send form; another text in its place ends
// the session.
const QString kForm = QStringLiteral("type your message.");

// The session's own rules against a scripted portal: which page ends it, with which exit
// code, and what it says about each number. Every case sends "hi" to two numbers.
class SendSessionTest : public ::testing::Test {
protected:
    // Changing directory comes before any session or waiting list is made, so that relative names
    // such as rec.dat resolve inside the temporary directory and not where the tests were started.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_oldDir = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
    }
    // Runs before the members are destroyed, so the process has left the temporary directory by
    // the time it is deleted.
    void TearDown() override { QDir::setCurrent(m_oldDir); }

    // What a caller of the session could observe. The code stays empty until finished() is
    // emitted, which tells a session that never ended from one that ended with 0.
    struct Outcome {
        std::optional<int> code;
        QString progress;
        QString json;
        QString failure;
        QStringList said;
    };

    // `prepare` sets the session up before it starts.
    Outcome play(const QList<Page>& pages, const std::function<void(SendSession&)>& prepare = {})
    {
        // Declared before the streams and the session because both write into it; they are
        // destroyed in reverse order, the session first.
        Outcome outcome;
        QTextStream progress(&outcome.progress);
        QTextStream json(&outcome.json);
        // The order of the numbers fixes the counters in the expected lines: 5551234 is 1/2 and
        // 5559876 is 2/2.
        SendSession session(browser, {QStringLiteral("5551234"), QStringLiteral("5559876")},
                            QStringLiteral("hi"), QStringLiteral("portal.test"),
                            {&progress, &json});
        // Connected before start(), since a session may speak or end before start() returns.
        QObject::connect(&session, &SendSession::finished,
                         [&outcome](int code) { outcome.code = code; });
        QObject::connect(&session, &SendSession::said,
                         [&outcome](const QString& text) { outcome.said << text; });
        if (prepare)
            prepare(session);
        session.start({QStringLiteral("me@mail.test"), QStringLiteral("pw")});
        // One page answers one request, so the script must follow the order in which the session
        // asks. Pages left over once a code is set are not delivered, which lets a test offer more
        // than it expects to be used.
        for (const Page& page : pages) {
            if (outcome.code)
                break;
            // A failed load carries no location or paragraph to the session, only the error and
            // the text.
            if (page.load.failed())
                browser.fail(page.load, page.text);
            else
                browser.complete(page.text, page.location, page.paragraph);
            // The session ends once the step that recorded the last outcome is over.
            test::spin(0);
        }
        // Ends by itself once no page is wanted (a wait of its own, say).
        if (pages.isEmpty())
            (void)test::waitUntil([&] { return outcome.code.has_value(); }, 60000);
        // Read after the session has ended, while it still exists. It stays empty when the
        // numbers' own lines say all there is to say.
        outcome.failure = session.failure();
        return outcome;
    }

    // What the waiting list's journal holds, as another copy reads it.
    static std::map<QString, records::WaitingMessage> journal()
    {
        // A fresh object reads the file from disk, so the tests see what was really written and
        // not the session's memory. refresh() gives a false value on success. EXPECT is used
        // because ASSERT cannot stand in a function that returns a value.
        records::WaitingListFile file;
        EXPECT_FALSE(file.refresh());
        return file.items();
    }

    qsizetype logged(const QString& start) const
    {
        qsizetype n = 0;
        for (const QString& entry : log)
            n += entry.startsWith(start) ? 1 : 0;
        return n;
    }

    // Must stay above the browser, which is built from it; members are initialised in the order
    // they are declared.
    CallLog log;
    ScriptedBrowser browser{log};

private:
    QTemporaryDir m_dir;
    QString m_oldDir;
};

// Sessions that end before any send give every number the same reason and repeat it as the
// failure. Once sending has begun, each number has an outcome of its own, and one that is not ok
// is enough to turn the exit code away from kExitOk.
TEST_F(SendSessionTest, EachWayTheSessionEndsGivesItsCodeAndNamesEveryNumber)
{
    // The empty address means that the log-in landed nowhere, so the text alone marks the refusal.
    const Page refused{QStringLiteral("Wrong e-mail or password."), QString()};
    struct Case {
        const char* name;
        QList<Page> pages;
        int code;
        const char* progress;
        const char* failure;
    };
    // The first case traced: landing, form, a reply that names +5551234 (ok), the form again, then
    // a reply without the second number, so its text becomes the reason. A lost reply makes the
    // session ask for the outbox, which is why such cases have one more page: the message found
    // there counts as ok, and an outbox that fails too gives unsure. With code -102 the connection
    // was never made, so the message is not sent, no outbox is read, and the next number follows
    // at once.
    const QList<Case> cases = {
        {"standard family, one number refused",
         {{QStringLiteral("go ahead"), kStandardLanding},
          {kForm, QString()},
          {QStringLiteral("Sent to +5551234"), QString()},
          {kForm, QString()},
          {QStringLiteral("refused"), QString()}},
         kExitFailed,
         "1/2 5551234 ok\n2/2 5559876 refused: refused\n",
         ""},
        {"express family, the portal's reason and a lost reply found in the outbox",
         {{QStringLiteral("go ahead"), kExpressLanding},
          {QStringLiteral("SMS Portal\r\nNot sent."), QString(),
           QStringLiteral("The message could not be delivered to that number.")},
          {QStringLiteral("reset"),
           QString(),
           QString(),
           {portal::PageLoad::Error::Network, 0, QStringLiteral("net::ERR_CONNECTION_RESET")}},
          {QStringLiteral("To +5559876\r\nhi\r\n"), QString()}},
         kExitFailed,
         "1/2 5551234 refused: The message could not be delivered to that number.\n"
         "2/2 5559876 ok\n",
         ""},
        {"a lost reply and an outbox that cannot be read",
         {{QStringLiteral("go ahead"), kExpressLanding},
          {QStringLiteral("+5551234"), QString()},
          {QStringLiteral("reset"),
           QString(),
           QString(),
           {portal::PageLoad::Error::Network, 0, QStringLiteral("reset")}},
          {QStringLiteral("refused"),
           QString(),
           QString(),
           {portal::PageLoad::Error::Network, 0, QStringLiteral("refused")}}},
         kExitUnsure,
         "1/2 5551234 ok\n2/2 5559876 unsure: No reply came, and the outbox could not be "
         "read.\n",
         ""},
        {"the portal unreachable",
         {{QStringLiteral("error"),
           QString(),
           QString(),
           {portal::PageLoad::Error::Network, 0, QStringLiteral("net::ERR_CONNECTION_REFUSED")}}},
         kExitUndecided,
         "1/2 5551234 not sent: the portal could not be reached (net::ERR_CONNECTION_REFUSED)\n"
         "2/2 5559876 not sent: the portal could not be reached (net::ERR_CONNECTION_REFUSED)\n",
         "the portal could not be reached (net::ERR_CONNECTION_REFUSED)"},
        {"an untrusted certificate",
         {{QStringLiteral("error"),
           QString(),
           QString(),
           {portal::PageLoad::Error::Certificate, 0, QStringLiteral("net::ERR_CERT_INVALID")}}},
         kExitUndecided,
         "1/2 5551234 not sent: the portal's certificate was refused (net::ERR_CERT_INVALID)\n"
         "2/2 5559876 not sent: the portal's certificate was refused (net::ERR_CERT_INVALID)\n",
         "the portal's certificate was refused (net::ERR_CERT_INVALID)"},
        {"express family, both sent",
         {{QStringLiteral("go ahead"), kExpressLanding},
          {QStringLiteral("+5551234"), QString()},
          {QStringLiteral("+5559876"), QString()}},
         kExitOk,
         "1/2 5551234 ok\n2/2 5559876 ok\n",
         ""},
        {"a post that never left",
         {{QStringLiteral("go ahead"), kExpressLanding},
          {QStringLiteral("error"),
           QString(),
           QString(),
           {portal::PageLoad::Error::Network, 0, QStringLiteral("net::ERR_CONNECTION_REFUSED"),
            -102}},
          {QStringLiteral("+5559876"), QString()}},
         kExitFailed,
         "1/2 5551234 not sent: Portal unreachable; the message was not sent "
         "(net::ERR_CONNECTION_REFUSED).\n"
         "2/2 5559876 ok\n",
         ""},
        {"the log-in refused until the connection gives up",
         QList<Page>(portal::Connection::kMaxLoginRetries + 1, refused), kExitLoginRefused,
         "1/2 5551234 not sent: the portal refused the log-in\n"
         "2/2 5559876 not sent: the portal refused the log-in\n",
         "the portal refused the log-in"},
        {"a landing address that is no send page",
         {{QStringLiteral("go ahead"), QStringLiteral("https://www3.portal.test/welcome.asp")}},
         kExitUndecided,
         "1/2 5551234 not sent: the portal's pages are not as portal.ini describes them (the "
         "log-in landed on a page that is not one of the portal's send pages)\n"
         "2/2 5559876 not sent: the portal's pages are not as portal.ini describes them (the "
         "log-in landed on a page that is not one of the portal's send pages)\n",
         "the portal's pages are not as portal.ini describes them (the log-in landed on a page "
         "that is not one of the portal's send pages)"},
        {"the send form not back after a sent message",
         {{QStringLiteral("go ahead"), kStandardLanding},
          {kForm, QString()},
          {QStringLiteral("+5551234"), QString()},
          {QStringLiteral("Service unavailable"), QString()}},
         kExitFailed,
         "1/2 5551234 ok\n2/2 5559876 not sent\n",
         "the portal's pages are not as portal.ini describes them (the portal did not bring the "
         "send form back)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log belongs to the fixture and so lasts through all cases of this test.
        log.clear();
        // Each case with a history of its own, empty: a message found in the outbox is then
        // this one, never one that an earlier case sent.
        QFile::remove(QStringLiteral("rec.dat"));
        {
            QFile history(QStringLiteral("rec.dat"));
            ASSERT_TRUE(history.open(QIODevice::WriteOnly));
        }
        const Outcome outcome = play(c.pages);
        // Stops the test here, since the next line would read an empty optional when the script
        // ran out before the session ended.
        ASSERT_TRUE(outcome.code.has_value());
        EXPECT_EQ(*outcome.code, c.code);
        EXPECT_EQ(outcome.progress, QString::fromUtf8(c.progress));
        EXPECT_EQ(outcome.failure, QString::fromUtf8(c.failure));
        // The script has every outcome: nothing of this run waits to go later; an unsure
        // one stays in the waiting list, for the user.
        for (const auto& [id, item] : journal())
            EXPECT_EQ(item.state, records::WaitingMessage::State::Unsure)
                << item.number.toStdString();
        // The unsure message of one case would otherwise still be in the list when the next
        // session starts, and that session would have to deal with it first.
        QFile::remove(records::WaitingListFile::defaultPath());
    }
    // The refused log-in was asked again only as often as the window does.
    log.clear();
    // Two pages more than the session may use: a first attempt and kMaxLoginRetries repeats make
    // kMaxLoginRetries + 1 posts. If it asked more often, the extra pages would let the count
    // below show it.
    play(QList<Page>(portal::Connection::kMaxLoginRetries + 3, refused));
    EXPECT_EQ(logged(QStringLiteral("post https://www.portal.test/session.asp")),
              portal::Connection::kMaxLoginRetries + 1);
}

TEST_F(SendSessionTest, JsonLinesNameEachNumbersOutcomeReasonAndTime)
{
    // The quotes in the paragraph make sure that a reason is escaped: written raw, they would
    // break the JSON line.
    const Outcome outcome =
        play({{QStringLiteral("go ahead"), kExpressLanding},
              {QStringLiteral("+5551234"), QString()},
              {QStringLiteral("Not sent"), QString(), QStringLiteral("Barred \"number\".")}});
    // Each object ends with a line break, so the split leaves an empty last part, which is
    // skipped.
    const QStringList lines = outcome.json.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    struct Want {
        const char* number;
        const char* outcome;
        const char* reason;
    };
    // The second reason is the page's main paragraph, not its text "Not sent": the paragraph is
    // preferred when there is one.
    const Want wants[] = {{"5551234", "ok", ""}, {"5559876", "refused", "Barred \"number\"."}};
    for (int i = 0; i < 2; ++i) {
        // A line that is not valid JSON gives an empty object, so it fails at the number instead
        // of passing unnoticed.
        const QJsonObject line = QJsonDocument::fromJson(lines[i].toUtf8()).object();
        EXPECT_EQ(line.value(QStringLiteral("number")).toString(), QLatin1String(wants[i].number));
        EXPECT_EQ(line.value(QStringLiteral("outcome")).toString(),
                  QLatin1String(wants[i].outcome));
        EXPECT_EQ(line.value(QStringLiteral("reason")).toString(), QLatin1String(wants[i].reason));
        const QDateTime time =
            QDateTime::fromString(line.value(QStringLiteral("time")).toString(), Qt::ISODate);
        EXPECT_TRUE(time.isValid());
        // The distance is taken either way and in seconds, which leaves room for a slow run but
        // catches a time written in the wrong zone.
        EXPECT_LE(qAbs(time.secsTo(QDateTime::currentDateTime())), 60);
    }
}

TEST_F(SendSessionTest, ARecordThatCannotBeWrittenEndsTheSessionAfterThatNumbersOutcome)
{
    // The history leads to a device that takes no record.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), QStringLiteral("rec.dat")));
    // /dev/full can be opened, but each write to it fails for lack of space, so the fault shows
    // only when the first outcome is recorded. The third page would answer a second post, which
    // must not happen.
    const Outcome outcome = play({{QStringLiteral("go ahead"), kExpressLanding},
                                  {QStringLiteral("+5551234"), QString()},
                                  {QStringLiteral("+5559876"), QString()}});
    ASSERT_TRUE(outcome.code.has_value());
    EXPECT_EQ(*outcome.code, kExitFailed);
    // The first number stays ok, because the portal did take the message; only the second, never
    // posted, is not sent.
    EXPECT_EQ(outcome.progress, QStringLiteral("1/2 5551234 ok\n2/2 5559876 not sent\n"));
    // Only the file's name is compared, since the words after it come from the system's error.
    EXPECT_TRUE(outcome.failure.startsWith(QStringLiteral("rec.dat: ")))
        << outcome.failure.toStdString();
    // Nothing more went to the portal after the first send.
    EXPECT_EQ(logged(QStringLiteral("post-once https://www3.portal.test/sms/xsms.asp")), 1);
}

// A line left "posted" by a run that ended (killed after its post): this session sends like
// any copy, so it settles that line against the sent folder before it posts anything, and
// tells only its own numbers.
TEST_F(SendSessionTest, SettlesWhatAnEndedRunLeftOnItsWayFirstAndTellsOnlyItsOwn)
{
    {
        QFile history(QStringLiteral("rec.dat"));
        ASSERT_TRUE(history.open(QIODevice::WriteOnly));
    }
    // Stands for the ended run: it writes the line to the journal on disk, where the session finds
    // it.
    records::WaitingListFile other;
    records::WaitingMessage left;
    left.number = QStringLiteral("5550000");
    left.message = QStringLiteral("left");
    // A minute in the past, so the line is older than anything this session does.
    left.due = left.since = left.created = QDateTime::currentDateTime().addSecs(-60);
    left.state = records::WaitingMessage::State::Posted;
    left.origin = records::WaitingMessage::Origin::CommandLine;
    // put() gives a false value on success. Without the line on disk the rest of the test would
    // prove nothing.
    ASSERT_FALSE(other.put(left));

    // The second page answers the request for the outbox and shows the line left as sent. The
    // third is the send page, fetched again before the first post, and the last two are the
    // replies for the session's own numbers.
    const Outcome outcome = play({{QStringLiteral("go ahead"), kExpressLanding},
                                  {QStringLiteral("To +5550000\r\nleft\r\n"), QString()},
                                  {QStringLiteral("message the world"), kExpressLanding},
                                  {QStringLiteral("+5551234"), QString()},
                                  {QStringLiteral("+5559876"), QString()}});
    ASSERT_TRUE(outcome.code.has_value());
    EXPECT_EQ(*outcome.code, kExitOk);
    EXPECT_EQ(outcome.progress, QStringLiteral("1/2 5551234 ok\n2/2 5559876 ok\n"));
    // The sent folder was read before the first post, and the line left was not posted.
    const qsizetype outbox =
        log.indexOf(QStringLiteral("load https://www3.portal.test/sms/outbox.asp"));
    // indexOf gives -1 when the outbox was never asked for; the loop below would then check
    // nothing and pass.
    ASSERT_GE(outbox, 0) << log.join(u'\n').toStdString();
    for (qsizetype i = 0; i < outbox; ++i)
        EXPECT_FALSE(log.at(i).startsWith(QLatin1String("post-once"))) << log.at(i).toStdString();
    EXPECT_EQ(logged(QStringLiteral("post-once")), 2);
    EXPECT_FALSE(log.join(u'\n').contains(QStringLiteral("smsMessage=left")));
    // Both kinds of line are gone: the one left, settled as sent, and the two the session added
    // for itself.
    EXPECT_TRUE(journal().empty());
}

// Another copy holds the sending: the session waits for it (up to its request timeout),
// and when it does not end, leaves the messages in the waiting list for it, saying so for
// each number (exit 6), or, for an account the caller named, sends nothing (exit 4). It
// logs in nowhere meanwhile.
TEST_F(SendSessionTest, AnotherCopyThatSendsAndDoesNotEndGetsTheMessagesOrNothingIsSent)
{
    // The lock file is the waiting list's path with ".sender" added, the same one a session must
    // take before it sends.
    core::SenderLock holder(records::WaitingListFile::defaultPath() + QStringLiteral(".sender"));
    ASSERT_TRUE(holder.tryTake());
    struct Case {
        const char* what;
        bool leave;
        int code;
        qsizetype waiting; // lines "waiting" told, and due in the journal
    };
    // Either way each number has its line: "waiting", or "not sent" with the reason.
    const Case cases[] = {
        {"left to it", true, kExitWaiting, 2},
        {"an account named", false, kExitUndecided, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        // With no pages, play() waits for the session to end by itself, here through its own 50 ms
        // timeout.
        const Outcome outcome = play({}, [&](SendSession& session) {
            session.setRequestTimeout(std::chrono::milliseconds(50));
            session.setLeaveToSendingCopy(c.leave);
        });
        ASSERT_TRUE(outcome.code.has_value());
        EXPECT_EQ(*outcome.code, c.code);
        ASSERT_EQ(outcome.said.size(), 1);
        // The holder lives in this test's process, so the process named as sending is this one.
        // The bracket is left open because more may follow the number.
        const QString copy = QStringLiteral("(process %1").arg(QCoreApplication::applicationPid());
        EXPECT_TRUE(outcome.said.first().contains(copy)) << outcome.said.first().toStdString();
        EXPECT_TRUE(outcome.failure.contains(copy)) << outcome.failure.toStdString();
        EXPECT_TRUE(log.isEmpty()) << log.join(u'\n').toStdString();
        const auto items = journal();
        // 2 when the messages were left to the other copy, 0 when nothing may be sent. A mismatch
        // stops the test before the lookups below.
        ASSERT_EQ(qsizetype(items.size()), c.waiting);
        const QStringList lines = outcome.progress.split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 2) << outcome.progress.toStdString();
        const QStringList jsonLines = outcome.json.split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(jsonLines.size(), 2) << outcome.json.toStdString();
        if (c.waiting == 0) {
            // The last two values go in with one arg() call, so a percent sign inside the failure
            // text is not taken for a place to fill.
            for (qsizetype i = 0; i < lines.size(); ++i)
                EXPECT_EQ(lines.at(i),
                          QStringLiteral("%1/2 %2 not sent: %3")
                              .arg(i + 1)
                              .arg(i == 0 ? QStringLiteral("5551234") : QStringLiteral("5559876"),
                                   outcome.failure));
        }
        // Runs twice or not at all. The progress line, the JSON line and the journal must agree on
        // one message, and the id in the JSON line is what joins them.
        for (qsizetype i = 0; i < c.waiting; ++i) {
            const QJsonObject line = QJsonDocument::fromJson(jsonLines.at(i).toUtf8()).object();
            const QString id = line.value(QStringLiteral("id")).toString();
            ASSERT_EQ(items.count(id), 1u) << id.toStdString();
            const records::WaitingMessage& item = items.at(id);
            EXPECT_EQ(item.state, records::WaitingMessage::State::Due);
            EXPECT_EQ(item.origin, records::WaitingMessage::Origin::CommandLine);
            EXPECT_EQ(item.number, line.value(QStringLiteral("number")).toString());
            EXPECT_EQ(line.value(QStringLiteral("outcome")).toString(), QStringLiteral("waiting"));
            EXPECT_EQ(lines.at(i), QStringLiteral("%1/2 %2 waiting: in the waiting list as %3")
                                       .arg(i + 1)
                                       .arg(item.number, id));
        }
        // The second case expects an empty journal, so the two messages of the first must not
        // stay.
        QFile::remove(records::WaitingListFile::defaultPath());
    }
}

// Another copy holds the sending and lets it go while the session waits (a send of the
// command line's that ended): the session takes it over at once, and only then puts its
// messages in the waiting list, logs in and sends them.
TEST_F(SendSessionTest, AnotherCopyThatEndsWhileTheSessionWaitsHandsTheSendingOver)
{
    {
        QFile history(QStringLiteral("rec.dat"));
        ASSERT_TRUE(history.open(QIODevice::WriteOnly));
    }
    core::SenderLock holder(records::WaitingListFile::defaultPath() + QStringLiteral(".sender"));
    ASSERT_TRUE(holder.tryTake());
    std::optional<int> code;
    QString progress;
    QTextStream stream(&progress);
    QStringList said;
    // One number, and a null pointer in place of the JSON stream: only progress lines are written.
    // The test drives this session by hand because play() has no point at which to release the
    // lock midway.
    SendSession session(browser, {QStringLiteral("5551234")}, QStringLiteral("hi"),
                        QStringLiteral("portal.test"), {&stream, nullptr});
    QObject::connect(&session, &SendSession::finished, [&code](int exitCode) { code = exitCode; });
    QObject::connect(&session, &SendSession::said, [&said](const QString& text) { said << text; });
    session.setRequestTimeout(std::chrono::hours(1)); // only the holder's end moves it on
    session.start({QStringLiteral("me@mail.test"), QStringLiteral("pw")});
    // Checked before any event is processed: the notice comes from within start() itself.
    ASSERT_EQ(said.size(), 1);
    // The hour set above, told in seconds: 1 x 60 x 60 = 3600.
    EXPECT_TRUE(said.first().contains(QStringLiteral("waiting up to 3600 s")))
        << said.first().toStdString();
    // Gives pending events a chance to run, so an early log-in or an early write to the journal
    // would show in the next two checks.
    test::spin(0);
    EXPECT_TRUE(log.isEmpty()) << log.join(u'\n').toStdString();
    EXPECT_TRUE(journal().empty());

    holder.release();
    const QString login = QStringLiteral("post https://www.portal.test/session.asp");
    // 20 seconds at most, far below the hour of the timeout, so a log-in seen here can only come
    // from the release.
    ASSERT_TRUE(test::waitUntil([&] { return logged(login) == 1; }, 20000));
    // On disk before the log-in is answered.
    ASSERT_EQ(journal().size(), 1u);
    EXPECT_EQ(journal().begin()->second.state, records::WaitingMessage::State::Due);
    browser.complete(QStringLiteral("go ahead"), kExpressLanding);
    // The reply may be given only once the post is in the log; completing a page sooner would
    // answer no request.
    ASSERT_TRUE(test::waitUntil([&] { return logged(QStringLiteral("post-once")) == 1; }));
    browser.complete(QStringLiteral("+5551234"));
    ASSERT_TRUE(test::waitUntil([&] { return code.has_value(); }));
    EXPECT_EQ(*code, kExitOk);
    EXPECT_EQ(progress, QStringLiteral("1/1 5551234 ok\n"));
    // A message that was sent and recorded leaves the list, so no later run can send it again.
    EXPECT_TRUE(journal().empty());
}

} // namespace
