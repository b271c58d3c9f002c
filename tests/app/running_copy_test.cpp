// SPDX-License-Identifier: GPL-3.0-or-later
// One running copy per user and display, and the command line's send through its strip,
// over real local sockets in this process.

#include "shell_support.h"
#include "strip_controls.h"
#include "strip_home_test.h"

#include "app/desktop_notices.h"
#include "app/dialogs/login_dialog.h"
#include "app/main_strip.h"
#include "app/running_copy.h"
#include "app/tray_presence.h"
#include "instance/line_socket.h"
#include "instance/messages.h"
#include "instance/single_instance.h"
#include "platform/key_dir_fixture.h"
#include "platform/running_copy_place.h"
#include "platform/settings.h"
#include "support/stale_socket.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <vector>

using instance::Answer;
using instance::SingleInstance;

namespace {

// The answers a later start reads, each by its kind, until the connection ends or `last`
// comes.
struct Answers {
    // Kept in order of arrival, so tests can pick an answer by its position.
    std::vector<Answer> all;
    // Set when the connection ends. Tests wait for this before they compare the list, since no
    // further answer can come after it.
    bool closed = false;

    // Gives the whole sequence, so that one comparison finds a missing answer, an extra one and a
    // wrong order alike.
    QList<Answer::Kind> kinds() const
    {
        QList<Answer::Kind> found;
        for (const Answer& answer : all)
            found << answer.kind;
        return found;
    }
};

// Call this before writing the request and before the event loop turns, or the first lines could
// arrive with nothing connected to record them. The slots fill the caller's own object through a
// reference.
void collect(instance::LineSocket& copy, Answers& answers)
{
    QObject::connect(&copy, &instance::LineSocket::lineArrived, [&](const QJsonObject& line) {
        answers.all.push_back(instance::readAnswer(line));
    });
    QObject::connect(&copy, &instance::LineSocket::closed, [&] { answers.closed = true; });
}

} // namespace

// The tests share one course: claim the place, build the strip with startStrip, then let serve
// join the two. The test plays the portal as well: what the strip posts gathers in
// browser.requests, and browser.complete supplies the page that answers it. Both ends of the
// socket live in this process, so requests and answers move while the test waits in qWaitFor.
class RunningCopyTest : public StripHomeTest {
protected:
    void SetUp() override
    {
        StripHomeTest::SetUp();
        // Creates an empty history, so that records() starts from 0 in each test.
        QFile history(QStringLiteral("rec.dat"));
        ASSERT_TRUE(history.open(QIODevice::WriteOnly));
    }

    // With `connected` false the log-in dialog is cancelled and the strip is left without a
    // connection; otherwise it comes back logged in, and the requests of the log-in are still in
    // browser.requests. Tests that count from 0 clear them first.
    std::unique_ptr<TestStrip> startStrip(bool connected)
    {
        // Arranged before the strip is built, because a modal dialog holds up the code that opened
        // it and nothing after the constructor could click its buttons.
        whenModalOpens<app::LoginDialog>([connected](app::LoginDialog& login) {
            if (!connected) {
                QTest::mouseClick(login.cancelButton(), Qt::LeftButton);
                return;
            }
            login.emailEdit()->setText(QStringLiteral("ann@example.net"));
            login.passwordEdit()->setText(QStringLiteral("pw"));
            QTest::mouseClick(login.okButton(), Qt::LeftButton);
        });
        auto strip = std::make_unique<TestStrip>(browser);
        // Plays the portal's answer to the log-in: the text and the address of the page together
        // stand for the send page.
        if (connected) {
            browser.complete(QStringLiteral("go ahead and message the world"),
                             QStringLiteral("https://www2.") + platform::portalDomain() +
                                 QStringLiteral("/sms/xsms.asp"));
        }
        return strip;
    }

    // A record takes 150 bytes, so 300 bytes give 2. The division drops a part of a record, and a
    // missing file has size 0 and gives 0.
    qint64 records() const { return QFile(QStringLiteral("rec.dat")).size() / 150; }

    Recorder recorder;
    // The strip is built on this browser. As a member of the fixture it outlives the strip, which
    // a test holds as a local.
    RecordingBrowser browser;
};

TEST_F(RunningCopyTest, TheFirstStartListensALaterOneFindsItAndALeftSocketNeverBlocks)
{
    const QString place = platform::runningCopySocket();
    ASSERT_FALSE(place.isEmpty());
    // Put there before the first claim, so that the claim has to see that nobody listens behind
    // the leftover socket and still come out as First.
    ASSERT_TRUE(test::leaveStaleSocket(place));

    SingleInstance first;
    EXPECT_EQ(first.claim(), SingleInstance::Claim::First);
    int shown = 0;
    first.setShowHandler([&] { ++shown; });

    SingleInstance later;
    EXPECT_EQ(later.claim(), SingleInstance::Claim::AnotherRuns);
    // Hands over the connection to the first instance, on which the request is then written.
    std::unique_ptr<instance::LineSocket> copy = later.takeRunningCopy();
    ASSERT_TRUE(copy);
    Answers answers;
    collect(*copy, answers);
    copy->write(instance::showRequest());
    // Waits for the end of the connection and not for the handler, so the checks below also prove
    // that the request was answered and shown exactly once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return answers.closed; }, 5000));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(answers.kinds(), QList<Answer::Kind>{Answer::Kind::Shown});

    // Only this user may reach it: the socket lives in a folder closed to everyone else.
    EXPECT_EQ(modeOf(QFileInfo(place).absolutePath()) & 077, 0);
}

TEST_F(RunningCopyTest, AShowRequestShowsTheHiddenStrip)
{
    app::RunningCopy running;
    ASSERT_TRUE(running.claim());
    auto strip = startStrip(true);
    running.serve(strip->session, *strip);
    // Hidden first, so that becoming visible can only be the work of the later start's request.
    strip->hide();

    app::RunningCopy later;
    EXPECT_FALSE(later.claim()); // it asked the running copy, and this start ends
    EXPECT_TRUE(QTest::qWaitFor([&] { return strip->isVisible(); }, 5000));
}

TEST_F(RunningCopyTest, ALinkOfALaterStartFillsTheRunningStripAndSendsNothing)
{
    app::RunningCopy running;
    ASSERT_TRUE(running.claim());
    // A link that comes while the first start is still at its log-in waits for the strip.
    app::RunningCopy early;
    // Nothing serves the strip yet, so the filling has to be kept. The claim still returns false,
    // as the place is taken and this start must end.
    EXPECT_FALSE(early.claim(app::RunningCopy::Filling{QStringLiteral("5550100"), QString()}));
    auto strip = startStrip(true);
    // Counted after the log-in, whose own requests are no concern here; the same number at the end
    // shows that no filling was posted.
    const qsizetype posted = browser.requests.size();
    running.serve(strip->session, *strip);
    // Read while the dialog was up (then it waited for the strip), or just now.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return control<QLineEdit>(*strip, "numberEdit")->text() == QStringLiteral("5550100");
        },
        10000));
    // Hidden again so that the second link must also bring the strip back, as the isVisible check
    // below expects.
    strip->hide();

    app::RunningCopy later;
    EXPECT_FALSE(later.claim(
        app::RunningCopy::Filling{QStringLiteral("+4915123456789"), QStringLiteral("Hi there")}));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return control<QLineEdit>(*strip, "numberEdit")->text() ==
                   QStringLiteral("+4915123456789");
        },
        10000));
    EXPECT_TRUE(strip->isVisible());
    EXPECT_EQ(control<QComboBox>(*strip, "messageField")->currentText(),
              QStringLiteral("Hi there"));
    // There is no event to wait for when nothing should happen, so this leaves time for a wrongly
    // started send to show up before the count is compared.
    QTest::qWait(100);
    EXPECT_EQ(browser.requests.size(), posted);
    EXPECT_EQ(records(), 0);
}

TEST_F(RunningCopyTest, ACommandLineSendGoesThroughTheStripsConnectionAndItsHistory)
{
    app::RunningCopy running;
    ASSERT_TRUE(running.claim());
    auto strip = startStrip(true);
    running.serve(strip->session, *strip);
    // What the user had typed stays as it was.
    control<QLineEdit>(*strip, "numberEdit")->setText(QStringLiteral("typed"));
    // Drops the requests of the log-in, so that index 0 is the first relayed number.
    browser.requests.clear();

    std::unique_ptr<instance::LineSocket> copy = instance::connectToRunningCopy(2000);
    ASSERT_TRUE(copy);
    Answers answers;
    collect(*copy, answers);
    copy->write(instance::sendRequest({QStringLiteral("5551234"), QStringLiteral("0000")},
                                      QStringLiteral("from the command line")));
    // Two numbers were asked for but a single request is out: the second number goes only after
    // the first has its outcome.
    ASSERT_TRUE(QTest::qWaitFor([&] { return browser.requests.size() == 1; }, 5000));
    EXPECT_TRUE(browser.requests[0].body.contains("smsToNumbers=5551234"));
    // Nobody pressed Send: the strip names the number another program asked for.
    EXPECT_EQ(control<QLabel>(*strip, "statusText")->text(),
              QStringLiteral("Status: Sending to 5551234......."));
    // The outcome of 5551234 is what sets off the post for 0000.
    browser.complete(QStringLiteral("Sent to +5551234"), browser.requests[0].url);
    ASSERT_TRUE(QTest::qWaitFor([&] { return browser.requests.size() == 2; }, 5000));
    EXPECT_TRUE(browser.requests[1].body.contains("smsToNumbers=0000"));
    // The third argument carries the portal's words for the refusal, which come back below as the
    // reason in the report.
    browser.complete(QStringLiteral("Not sent."), browser.requests[1].url,
                     QStringLiteral("The number is not in service."));
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.closed; }, 5000));

    using Kind = Answer::Kind;
    // An answer of kind Sent says that a number has its outcome, not that the portal took it. Here
    // all[2] and all[4] are both Sent, while their reports say Sent and Refused.
    EXPECT_EQ(answers.kinds(),
              (QList<Kind>{Kind::Accepted, Kind::Sending, Kind::Sent, Kind::Sending, Kind::Sent}));
    EXPECT_EQ(answers.all[2].report.kind, portal::SendReport::Kind::Sent);
    EXPECT_EQ(answers.all[4].report.kind, portal::SendReport::Kind::Refused);
    EXPECT_EQ(answers.all[4].report.reason, QStringLiteral("The number is not in service."));
    // The refused number is recorded too: two records of 150 bytes make 300 bytes.
    EXPECT_EQ(records(), 2);
    EXPECT_EQ(control<QLineEdit>(*strip, "numberEdit")->text(), QStringLiteral("typed"));
    // The user's own Send afterwards sends what the user typed.
    control<QComboBox>(*strip, "messageField")->setEditText(QStringLiteral("mine"));
    // The click posts at once, so the next line can check the count without waiting.
    control<QToolButton>(*strip, "sendButton")->click();
    ASSERT_EQ(browser.requests.size(), 3);
    EXPECT_TRUE(browser.requests[2].body.contains("smsToNumbers=typed"));
}

// The user's own Send is on its way when the command line asks; then the history stops
// taking records, at the relayed number's outcome or already at the user's.
TEST_F(RunningCopyTest, AUsersOwnSendIsNoRelayedOutcomeAndAnUnwritableRecordEndsTheRequest)
{
    using Kind = Answer::Kind;
    // The two rows differ in the moment when the history stops taking records. In both, the second
    // relayed number, 5559876, must never go out.
    const struct {
        const char* what;
        bool usersRecordFails;
        // The whole sequence of answers expected. When the user's own record fails, no relayed
        // number has been started, so Sending is missing.
        QList<Kind> told;
        // Counts the user's own request too: 2 is the user's and the first relayed one, 1 is the
        // user's alone.
        qsizetype posts;
    } cases[] = {
        {"the relayed number's record", false, {Kind::Accepted, Kind::Sending, Kind::Failed}, 2},
        {"the user's own record", true, {Kind::Accepted, Kind::Failed}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before leaves rec.dat as a link to /dev/full. Opened as it stands it would lead
        // to the device again, so the link is removed before a plain file is made.
        QFile::remove(QStringLiteral("rec.dat"));
        QFile history(QStringLiteral("rec.dat"));
        ASSERT_TRUE(history.open(QIODevice::WriteOnly));
        history.close();
        // On Linux /dev/full can be opened but refuses every write for want of space, so the
        // failure comes at the write itself. An ASSERT that fails in here leaves the lambda and
        // not the test.
        const auto failFromHere = [] {
            ASSERT_TRUE(QFile::remove(QStringLiteral("rec.dat")));
            ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), QStringLiteral("rec.dat")));
        };

        // Made anew in each pass. The one of the pass before has been destroyed by then, so the
        // place is free and the claim succeeds again.
        app::RunningCopy running;
        ASSERT_TRUE(running.claim());
        auto strip = startStrip(true);
        running.serve(strip->session, *strip);
        browser.requests.clear();
        control<QLineEdit>(*strip, "numberEdit")->setText(QStringLiteral("5550001"));
        control<QComboBox>(*strip, "messageField")->setEditText(QStringLiteral("mine"));
        control<QToolButton>(*strip, "sendButton")->click();
        // The user's request stays unanswered from here on, so the relayed request below meets a
        // busy connection.
        ASSERT_EQ(browser.requests.size(), 1);
        std::unique_ptr<instance::LineSocket> copy = instance::connectToRunningCopy(2000);
        ASSERT_TRUE(copy);
        Answers answers;
        collect(*copy, answers);
        copy->write(instance::sendRequest({QStringLiteral("5551234"), QStringLiteral("5559876")},
                                          QStringLiteral("from the command line")));
        // The first answer shows that the request has been taken in. Only then may the user's
        // outcome come, or the order this test is about would be left to chance.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !answers.all.empty(); }, 5000));

        if (c.usersRecordFails)
            failFromHere();
        // The user's outcome comes before the relayed number has gone: it is the window's
        // alone.
        browser.complete(QStringLiteral("Sent to +5550001"), browser.requests[0].url);
        if (!c.usersRecordFails) {
            // The user's outcome frees the connection, and the first relayed number follows. Its
            // record is made to fail only after the user's own has been written, as the count of 1
            // shows.
            ASSERT_TRUE(QTest::qWaitFor([&] { return browser.requests.size() == 2; }, 5000));
            EXPECT_TRUE(browser.requests[1].body.contains("smsToNumbers=5551234"));
            EXPECT_EQ(records(), 1);
            failFromHere();
            browser.complete(QStringLiteral("Sent to +5551234"), browser.requests[1].url);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return answers.closed; }, 5000));

        // An ASSERT, because the lines below read all[1] and the last answer, which a shorter list
        // would not have.
        ASSERT_EQ(answers.kinds(), c.told);
        if (c.told.contains(Kind::Sending)) {
            // The number must be the relayed one and not the user's 5550001, whose outcome belongs
            // to the window.
            EXPECT_EQ(answers.all[1].number, QStringLiteral("5551234"));
        }
        // Compares the beginning only: the file's name is fixed, while the words after it come
        // from the failed write.
        EXPECT_TRUE(answers.all.back().reason.startsWith(QStringLiteral("rec.dat: ")))
            << answers.all.back().reason.toStdString();
        // Nothing more went out for the command line.
        EXPECT_EQ(browser.requests.size(), c.posts);
    }
}

// Any program of the user's can write to the socket: what it asks meets the command line's
// own checks, and nothing of a refused request goes out or is recorded.
TEST_F(RunningCopyTest, ARelayedRequestMeetsTheCommandLinesChecks)
{
    app::RunningCopy running;
    ASSERT_TRUE(running.claim());
    auto strip = startStrip(true);
    running.serve(strip->session, *strip);

    // One number over the limit of 100, from 5550000 to 5550100: the index is filled with zeros to
    // four digits, so 7 gives 5550007 and no number repeats.
    QStringList many;
    for (int i = 0; i < 101; ++i)
        many << QStringLiteral("555%1").arg(i, 4, 10, QLatin1Char('0'));
    // `reason` is a part of the expected text, compared with contains. Sizes lie one past their
    // limits: 101 numbers against 100, and 1601 characters against 1600.
    const struct {
        const char* what;
        QStringList numbers;
        QString message;
        QString reason;
    } cases[] = {
        {"an escape in a number",
         {QStringLiteral("555\x1b]52;c;aGk=\x07")},
         QStringLiteral("hi"),
         QStringLiteral("holds a control character")},
        {"a line break in a number",
         {QStringLiteral("5551234"), QStringLiteral("555\n1/1 ok")},
         QStringLiteral("hi"),
         QStringLiteral("holds a control character")},
        {"no phone number",
         {QStringLiteral("call me")},
         QStringLiteral("hi"),
         QStringLiteral("is not a phone number")},
        {"no number at all", {}, QStringLiteral("hi"), QStringLiteral("no number")},
        {"more than a hundred numbers", many, QStringLiteral("hi"), QStringLiteral("at most 100")},
        {"a message beyond the limit",
         {QStringLiteral("5551234")},
         QString(1601, u'x'),
         QStringLiteral("longer than the 1600 characters")},
        {"an empty message",
         {QStringLiteral("5551234")},
         QString(),
         QStringLiteral("the message is empty")},
        {"a character the portal cannot carry",
         {QStringLiteral("5551234")},
         QStringLiteral("\u4e2d"),
         QStringLiteral("cannot carry")},
    };
    // All cases go to the same running strip over a new connection each time, so a refused request
    // must also leave it ready for the next one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        browser.requests.clear();
        std::unique_ptr<instance::LineSocket> copy = instance::connectToRunningCopy(2000);
        ASSERT_TRUE(copy);
        Answers answers;
        collect(*copy, answers);
        copy->write(instance::sendRequest(c.numbers, c.message));
        ASSERT_TRUE(QTest::qWaitFor([&] { return answers.closed; }, 5000));
        // Failed is the sole answer, with no Accepted before it: the request is turned down as a
        // whole. In the case of the line break the first number is good, and it does not go out
        // either.
        ASSERT_EQ(answers.kinds(), QList<Answer::Kind>{Answer::Kind::Failed});
        EXPECT_TRUE(answers.all[0].reason.contains(c.reason))
            << answers.all[0].reason.toStdString();
        EXPECT_TRUE(browser.requests.isEmpty());
        EXPECT_EQ(records(), 0);
    }

    // A number written as a person writes it goes plain, as from the command line; the
    // strip is hidden, so the desktop tells of it too.
    QStringList notices;
    // Collects what the desktop would show, title and body joined by a bar, so the check below can
    // look at the beginning of the title.
    strip->desktopNotices().setBalloon([&](const QString& title, const QString& body) {
        notices << title + QLatin1Char('|') + body;
        return true;
    });
    strip->hide();
    browser.requests.clear();
    std::unique_ptr<instance::LineSocket> copy = instance::connectToRunningCopy(2000);
    ASSERT_TRUE(copy);
    Answers answers;
    collect(*copy, answers);
    copy->write(instance::sendRequest({QStringLiteral("+49 (170) 555-12")}, QStringLiteral("hi")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return browser.requests.size() == 1; }, 5000));
    // The spaces, brackets and hyphen go and the leading plus stays: "+49 (170) 555-12" becomes
    // +4917055512. In the form body the plus is written %2B, since a bare plus there means a
    // space.
    EXPECT_TRUE(browser.requests[0].body.contains("smsToNumbers=%2B4917055512"))
        << browser.requests[0].body.toStdString();
    EXPECT_EQ(control<QLabel>(*strip, "statusText")->text(),
              QStringLiteral("Status: Sending to +4917055512......."));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notices.isEmpty(); }, 5000));
    EXPECT_TRUE(notices.first().startsWith(QStringLiteral("Status: Sending to +4917055512")))
        << notices.first().toStdString();
}

TEST_F(RunningCopyTest, AStripThatIsNotConnectedDeclinesAndTheCommandLineSendsItself)
{
    app::RunningCopy running;
    ASSERT_TRUE(running.claim());
    // The log-in is cancelled, so the strip runs and listens but has no connection to lend.
    auto strip = startStrip(false);
    running.serve(strip->session, *strip);

    std::unique_ptr<instance::LineSocket> copy = instance::connectToRunningCopy(2000);
    ASSERT_TRUE(copy);
    Answers answers;
    collect(*copy, answers);
    copy->write(instance::sendRequest({QStringLiteral("5551234")}, QStringLiteral("hi")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.closed; }, 5000));
    // Declined comes alone and the connection then ends. It is a kind of its own, apart from
    // Failed, so the asking program can tell that it may send by itself.
    EXPECT_EQ(answers.kinds(), QList<Answer::Kind>{Answer::Kind::Declined});
    // The list was not cleared after the start, so it may hold other requests; what must not be
    // there is one that carries a message.
    for (const RecordingBrowser::Request& sent : browser.requests)
        EXPECT_FALSE(sent.body.contains("smsMessage"));
    EXPECT_EQ(records(), 0);
}

TEST_F(RunningCopyTest, TheCommandLinesInboxIsALookThroughTheStripsConnectionWhenIdle)
{
    app::RunningCopy running;
    ASSERT_TRUE(running.claim());
    auto strip = startStrip(true);
    running.serve(strip->session, *strip);
    browser.requests.clear();
    // A made-up inbox page: six lines above and seven below surround the message, and a line with
    // a single space ends it. The result expected from it holds none of those surrounding lines.
    QStringList page(6, QStringLiteral("header"));
    page << QStringLiteral("From +15550100") << QStringLiteral("see you") << QStringLiteral(" ");
    page << QStringList(7, QStringLiteral("footer"));
    // The From line gives no time, so both the time text and the QDateTime stay empty. The last
    // field keeps the message's lines as they stood on the page.
    const QList<portal::InboxMessage> expected{
        {QStringLiteral("+15550100"),
         QString(),
         QDateTime(),
         QStringLiteral("see you"),
         {QStringLiteral("From +15550100"), QStringLiteral("see you")}}};

    std::unique_ptr<instance::LineSocket> first = instance::connectToRunningCopy(2000);
    ASSERT_TRUE(first);
    Answers one;
    collect(*first, one);
    first->write(instance::inboxRequest());
    ASSERT_TRUE(QTest::qWaitFor([&] { return browser.requests.size() == 1; }, 5000));
    EXPECT_TRUE(browser.requests[0].url.endsWith(QStringLiteral("/sms/inbox.asp")));
    browser.complete(page.join(QStringLiteral("\r\n")), browser.requests[0].url);
    ASSERT_TRUE(QTest::qWaitFor([&] { return one.closed; }, 5000));
    // The inbox is the one answer to this request; unlike a send, it has no Accepted before it.
    ASSERT_EQ(one.kinds(), QList<Answer::Kind>{Answer::Kind::Inbox});
    EXPECT_EQ(one.all[0].account, QStringLiteral("ann@example.net"));
    EXPECT_EQ(one.all[0].inbox, expected);
    // The strip neither showed the page nor changed its words.
    EXPECT_TRUE(control<QPushButton>(*strip, "closeMailboxButton")->isHidden());

    // Asked while the connection is busy (its way back to the send page): the look waits
    // for it.
    std::unique_ptr<instance::LineSocket> second = instance::connectToRunningCopy(2000);
    ASSERT_TRUE(second);
    Answers two;
    collect(*second, two);
    second->write(instance::inboxRequest());
    // Time for the second request to arrive and, wrongly, to post. The count stays at 2: the first
    // look and the way back to the send page.
    QTest::qWait(200);
    EXPECT_EQ(browser.requests.size(), 2);
    // Ends the way back to the send page. That frees the connection, and the waiting look goes out
    // as the third request.
    browser.complete(QStringLiteral("message the world"), QString());
    EXPECT_EQ(control<QLabel>(*strip, "statusText")->text(), QStringLiteral("Status: Connected!"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return browser.requests.size() == 3; }, 5000));
    browser.complete(page.join(QStringLiteral("\r\n")), browser.requests[2].url);
    ASSERT_TRUE(QTest::qWaitFor([&] { return two.closed; }, 5000));
    EXPECT_EQ(two.kinds(), QList<Answer::Kind>{Answer::Kind::Inbox});
}

// Needs no strip and no socket, hence no fixture: what one side writes goes straight into the
// other side's reader. A field added to a writer but not to its reader would show up here.
TEST(RunningCopyMessages, RequestsAndAnswersTravelWhole)
{
    const QStringList numbers{QStringLiteral("+49 170 555"), QStringLiteral("0000")};
    const QString message = QStringLiteral("Line one\nline \"two\" \u00e9");
    const instance::Request request =
        instance::readRequest(instance::sendRequest(numbers, message));
    EXPECT_EQ(request.kind, instance::Request::Kind::Send);
    EXPECT_EQ(request.numbers, numbers);
    // One message for several numbers is read back as one for each, so the reader's list pairs
    // with the numbers by position: two numbers give two equal messages.
    EXPECT_EQ(request.messages, QStringList(2, message));
    // A message of its own for each number (a name filled in), and an sms: link's filling.
    const QStringList each{QStringLiteral("Hi Ann"), QStringLiteral("Hi Bob")};
    const instance::Request named = instance::readRequest(instance::sendRequest(numbers, each));
    EXPECT_EQ(named.kind, instance::Request::Kind::Send);
    EXPECT_EQ(named.messages, each);
    const QString linkMessage = QStringLiteral("Hi \"you\" \u00e9");
    const instance::Request fill =
        instance::readRequest(instance::fillRequest(QStringLiteral("+4917055500"), linkMessage));
    EXPECT_EQ(fill.kind, instance::Request::Kind::Fill);
    EXPECT_EQ(fill.numbers, QStringList{QStringLiteral("+4917055500")});
    EXPECT_EQ(fill.messages, QStringList{linkMessage});
    // A filling holds what a link gives: digits, and one line.
    EXPECT_EQ(instance::readRequest(instance::fillRequest(QStringLiteral("555 01"), {})).kind,
              instance::Request::Kind::Unknown);
    // Nor any control character: whoever writes to the socket is no link.
    for (const QString& message : {QStringLiteral("two\nlines"), QStringLiteral("\x1b]0;owned\x07"),
                                   QStringLiteral("tab\there"), QStringLiteral("pay \u202e0001")}) {
        // One case each of a line break, an escape sequence, a tab and U+202E, which turns the
        // display order of the text after it. The number +555 is valid, so it is the message that
        // makes the request Unknown.
        EXPECT_EQ(
            instance::readRequest(instance::fillRequest(QStringLiteral("+555"), message)).kind,
            instance::Request::Kind::Unknown)
            << message.toStdString();
    }
    // Messages that do not pair with the numbers are no request.
    QJsonObject unpaired = instance::sendRequest(numbers, each);
    // insert replaces the value of a key that is there already, so two numbers now come with a
    // single message.
    unpaired.insert(QStringLiteral("messages"), QJsonArray{QStringLiteral("only one")});
    EXPECT_EQ(instance::readRequest(unpaired).kind, instance::Request::Kind::Unknown);
    EXPECT_EQ(instance::readRequest(instance::showRequest()).kind, instance::Request::Kind::Show);
    EXPECT_EQ(instance::readRequest(instance::inboxRequest()).kind, instance::Request::Kind::Inbox);
    // The second message is empty in all its fields, so the test also covers missing texts and an
    // invalid time, which must come back equal and not be dropped.
    const QList<portal::InboxMessage> messages{
        {QStringLiteral("+1555"),
         QStringLiteral("01.05.2024 09:00"),
         QDateTime(QDate(2024, 5, 1), QTime(9, 0)),
         message,
         {QStringLiteral("From +1555 01.05.2024 09:00"), message}},
        {}};
    const Answer inbox =
        instance::readAnswer(instance::inboxAnswer(QStringLiteral("a@b"), messages));
    EXPECT_EQ(inbox.kind, Answer::Kind::Inbox);
    EXPECT_EQ(inbox.account, QStringLiteral("a@b"));
    EXPECT_EQ(inbox.inbox, messages);
    // The value is a number where a string belongs; the reader must take it as Unknown.
    EXPECT_EQ(instance::readRequest(QJsonObject{{QStringLiteral("request"), 3}}).kind,
              instance::Request::Kind::Unknown);

    // The current time has milliseconds, so a format that cut it to whole seconds would almost
    // surely fail the comparison below.
    const QDateTime time = QDateTime::currentDateTime();
    for (const auto kind : {portal::SendReport::Kind::Sent, portal::SendReport::Kind::Refused,
                            portal::SendReport::Kind::Failed, portal::SendReport::Kind::Unsure}) {
        portal::SendReport report;
        report.number = numbers[0];
        report.message = message;
        report.kind = kind;
        report.reason = QStringLiteral("why");
        report.time = time;
        // The answer's kind stays Sent for all four outcomes; what became of the message stands in
        // the report's own kind.
        const Answer sent = instance::readAnswer(instance::sentAnswer(report));
        EXPECT_EQ(sent.kind, Answer::Kind::Sent);
        EXPECT_EQ(sent.report.kind, kind);
        EXPECT_EQ(sent.report.number, numbers[0]);
        EXPECT_EQ(sent.report.reason, QStringLiteral("why"));
        EXPECT_EQ(sent.report.time, time);
    }
    using Login = portal::LoginOutcome::Kind;
    // The kind and the reason are compared together, so a kind that was read back as another one
    // fails here.
    for (const auto kind :
         {Login::Refused, Login::Unreachable, Login::CertificateRefused, Login::TimedOut,
          Login::PortalChanged, Login::SentElsewhere, Login::NoHttps}) {
        const Answer login =
            instance::readAnswer(instance::loginAnswer({kind, QStringLiteral("r")}));
        EXPECT_EQ(login.kind, Answer::Kind::LoginEnded);
        EXPECT_EQ(login.login, (portal::LoginOutcome{kind, QStringLiteral("r")}));
    }
    EXPECT_EQ(instance::readAnswer(instance::failedAnswer(QStringLiteral("x"))).reason,
              QStringLiteral("x"));
    // Names a known kind but carries no report, so it is Unknown and not a Sent with empty fields.
    EXPECT_EQ(
        instance::readAnswer(QJsonObject{{QStringLiteral("answer"), QStringLiteral("sent")}}).kind,
        Answer::Kind::Unknown);
}
