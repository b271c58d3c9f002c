// SPDX-License-Identifier: GPL-3.0-or-later
// The waiting outbox at work on scripted portal pages and a clock the test moves: a message
// goes once at its time; one that cannot reach the portal waits and is tried again; an
// unsure one is never sent again; one posted before a crash is settled, not posted again.

#include "portal/connection_fakes.h"
#include "support/event_wait.h"
#include "support/test_clock.h"

#include "core/dispatcher.h"
#include "core/message_check.h"
#include "core/waiting_sender.h"
#include "records/waiting_list_file.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <ostream>

// Failed comparisons show the texts.
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

using namespace portal;
using namespace portal::testing;
using core::WaitingNotice;
using core::WaitingSender;
using records::WaitingMessage;
using State = WaitingMessage::State;
using Origin = WaitingMessage::Origin;

const QString kNumber = QStringLiteral("5551234");
const QString kMessage = QStringLiteral("Backup done");
const QDateTime kEight(QDate(2026, 12, 18), QTime(8, 0), Qt::UTC);
const QString kXsms = QStringLiteral("https://www3.portal.test/sms/xsms.asp");
const QString kPost = QStringLiteral("post-once https://www3.portal.test/sms/xsms.asp "
                                     "smsSig=0&smsToNumbers=5551234&smsMessage=Backup%20done");
const QString kOutboxLoad = QStringLiteral("load https://www3.portal.test/sms/outbox.asp");
const QString kLoginPost =
    QStringLiteral("post https://www.portal.test/session.asp username=me%40x.test&password=secret");

// What reached the portal, in order: each post's message, and "look" for a look at the
// inbox.
QStringList departures(const CallLog& log)
{
    QStringList went;
    for (const QString& line : log) {
        if (line.startsWith(QLatin1String("post-once "))) {
            const QUrlQuery body(line.section(u' ', 2));
            went << body.queryItemValue(QStringLiteral("smsMessage"), QUrl::FullyDecoded);
        } else if (line.startsWith(QLatin1String("load ")) &&
                   line.endsWith(QLatin1String("/sms/inbox.asp"))) {
            went << QStringLiteral("look");
        }
    }
    return went;
}

PageLoad unreachable()
{
    PageLoad load;
    load.error = PageLoad::Error::Network;
    load.errorText = QStringLiteral("net::ERR_CONNECTION_REFUSED");
    return load;
}

// An outbox of its own, a connection on scripted pages, a clock at 7:00.
struct Rig {
    explicit Rig(WaitingSender::Limits limits = {})
        : file(dir.path() + QStringLiteral("/outbox.jsonl")),
          sender(file, clock, dispatcher, limits)
    {
        connection.setRequestTimeout(std::chrono::hours(1));
        QObject::connect(&sender, &WaitingSender::noticed,
                         [this](const WaitingNotice& notice) { notices << notice.kind; });
    }

    // Queued through another writer (the command line) before the sender starts.
    QString queueBefore(const QDateTime& due, State state = State::Due,
                        const QString& message = kMessage, const QString& number = kNumber)
    {
        records::WaitingListFile other(file.path());
        WaitingMessage item;
        item.number = number;
        item.message = message;
        item.due = due;
        item.state = state;
        item.since = due;
        EXPECT_FALSE(other.put(item));
        return item.id;
    }
    void logInExpress()
    {
        connection.start({QStringLiteral("me@x.test"), QStringLiteral("secret")});
        browser.complete(QStringLiteral("go ahead"), kXsms);
        QCoreApplication::processEvents();
    }
    void replySent() { browser.complete(QStringLiteral("Message sent to +5551234"), kXsms); }
    // The dispatcher goes from the event loop, once the step that woke it is over.
    int posts()
    {
        QCoreApplication::processEvents();
        return static_cast<int>(log.count(kPost));
    }
    const WaitingMessage* only()
    {
        QCoreApplication::processEvents();
        return file.items().size() == 1 ? &file.items().begin()->second : nullptr;
    }

    QTemporaryDir dir;
    CallLog log;
    ScriptedBrowser browser{log};
    RecordingHistory history{log};
    Connection connection{browser, history, QStringLiteral("portal.test")};
    core::Dispatcher dispatcher{connection};
    TestClock clock{kEight.addSecs(-3600)};
    records::WaitingListFile file;
    WaitingSender sender;
    QList<WaitingNotice::Kind> notices;
};

TEST(WaitingSender, GoesOnceAtItsTimeAndIsRecordedOnce)
{
    Rig rig;
    rig.logInExpress();
    rig.sender.start();
    QString id;
    ASSERT_FALSE(rig.sender.queue(kNumber, kMessage, kEight, &id));
    // One alarm, at its time; nothing before it.
    EXPECT_EQ(rig.clock.alarm(), kEight);
    rig.clock.advanceTo(kEight.addSecs(-1));
    EXPECT_EQ(rig.posts(), 0);
    rig.clock.advanceTo(kEight);
    EXPECT_EQ(rig.posts(), 1);
    EXPECT_EQ(rig.only()->state, State::Posted);
    rig.replySent();
    EXPECT_TRUE(rig.file.items().empty());
    EXPECT_EQ(rig.log.count(QStringLiteral("history 5551234|Backup done|ok")), 1);
    EXPECT_EQ(rig.notices, QList{WaitingNotice::Kind::Sent});
    EXPECT_FALSE(rig.clock.alarm().isValid());
    rig.clock.advanceBy(86400);
    EXPECT_EQ(rig.posts(), 1);
}

// The portal away at the message's time: it waits, a new log-in is tried after 1, 2, 5
// minutes, and the message goes once a log-in gets through.
TEST(WaitingSender, PortalAwayWaitsWithGrowingPausesThenGoesOnce)
{
    Rig rig;
    rig.connection.start({QStringLiteral("me@x.test"), QStringLiteral("secret")});
    rig.browser.fail(unreachable());
    rig.sender.start();
    ASSERT_FALSE(rig.sender.queue(kNumber, kMessage, kEight));
    rig.clock.advanceTo(kEight);
    ASSERT_TRUE(rig.only());
    EXPECT_EQ(rig.only()->state, State::Waiting);
    EXPECT_EQ(rig.only()->since, kEight);
    for (const int pause : {1, 2, 5}) {
        SCOPED_TRACE(pause);
        EXPECT_EQ(rig.clock.alarm(), rig.clock.now().addSecs(pause * 60));
        const qsizetype logins = rig.log.count(kLoginPost);
        rig.browser.fail(unreachable()); // the log-in tried at the last alarm
        rig.clock.advanceBy(pause * 60 - 1);
        EXPECT_EQ(rig.log.count(kLoginPost), logins);
        rig.clock.advanceBy(1);
        EXPECT_EQ(rig.log.count(kLoginPost), logins + 1);
    }
    EXPECT_EQ(rig.only()->tries, 4);
    // The portal is back: the log-in of this try gets through, the message goes.
    rig.browser.complete(QStringLiteral("go ahead"), kXsms);
    EXPECT_EQ(rig.posts(), 1);
    rig.replySent();
    EXPECT_TRUE(rig.file.items().empty());
    EXPECT_EQ(rig.posts(), 1);
}

TEST(WaitingSender, NetworkBackSendsAWaitingMessageAtOnce)
{
    Rig rig;
    rig.logInExpress();
    rig.sender.start();
    rig.queueBefore(kEight.addSecs(-600), State::Waiting);
    rig.sender.reload();
    // Its next try is not set: the next look is now; make it later to see "at once".
    WaitingMessage item = *rig.only();
    item.next = kEight.addSecs(3000);
    ASSERT_FALSE(rig.file.put(item));
    rig.sender.reload();
    rig.connection.openMailbox(MailboxKind::Inbox); // busy elsewhere meanwhile
    rig.browser.complete(QStringLiteral("inbox"));
    rig.browser.complete(QStringLiteral("message the world"), kXsms);
    EXPECT_EQ(rig.posts(), 0);
    rig.sender.portalMayBeBack();
    EXPECT_EQ(rig.posts(), 1);
}

// The reply lost: the portal's outbox decides. Unsure is never sent again; not there waits
// and goes again; a refusal is the end.
TEST(WaitingSender, OutcomesOfASendDecideWhatBecomesOfTheMessage)
{
    struct Case {
        const char* name;
        std::function<void(Rig&)> answer;
        std::optional<State> after; // nothing: gone from the outbox
        int postsADayLater;
    };
    const std::vector<Case> cases = {
        {"unsure",
         [](Rig& r) {
             r.browser.fail(unreachable());
             r.browser.fail(unreachable()); // the outbox cannot be read either
             r.browser.complete(QStringLiteral("message the world"), kXsms);
         },
         State::Unsure, 1},
        {"not in the outbox",
         [](Rig& r) {
             r.browser.fail(unreachable());
             r.browser.complete(QStringLiteral("head\nnothing here"));
             r.browser.complete(QStringLiteral("message the world"), kXsms);
         },
         State::Waiting, 2},
        {"refused",
         [](Rig& r) {
             r.browser.complete(QStringLiteral("No such number"), kXsms,
                                QStringLiteral("No such number"));
         },
         std::nullopt, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.logInExpress();
        rig.sender.start();
        ASSERT_FALSE(rig.sender.queue(kNumber, kMessage, kEight));
        rig.clock.advanceTo(kEight);
        ASSERT_EQ(rig.posts(), 1);
        c.answer(rig);
        QCoreApplication::processEvents(); // a refusal is final after the step
        if (c.after) {
            ASSERT_TRUE(rig.only());
            EXPECT_EQ(rig.only()->state, *c.after);
        } else {
            EXPECT_TRUE(rig.file.items().empty());
        }
        // A day on, with the portal answering: only the one that did not go goes again.
        for (int minute = 0; minute < 24 * 60; minute += 30) {
            rig.clock.advanceBy(30 * 60);
            if (rig.posts() == 2 && rig.connection.busy())
                rig.replySent();
        }
        EXPECT_EQ(rig.posts(), c.postsADayLater);
    }
}

// Killed after the post: the next start reads the portal's outbox and never posts again.
TEST(WaitingSender, PostedBeforeACrashIsSettledAgainstThePortalsOutbox)
{
    struct Case {
        const char* name;
        std::function<void(ScriptedBrowser&)> outbox;
        std::optional<State> after;
        const char* record;
    };
    const std::vector<Case> cases = {
        {"found", [](ScriptedBrowser& b) { b.complete(QStringLiteral("5551234 Backup done")); },
         std::nullopt, "ok"},
        {"not found", [](ScriptedBrowser& b) { b.complete(QStringLiteral("5550000 other")); },
         State::Waiting, "failed"},
        {"unreadable", [](ScriptedBrowser& b) { b.fail(unreachable()); }, State::Unsure, "unsure"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.queueBefore(kEight.addSecs(-300), State::Posted);
        rig.sender.start();
        rig.logInExpress();
        EXPECT_EQ(rig.log.count(kOutboxLoad), 1);
        c.outbox(rig.browser);
        rig.browser.complete(QStringLiteral("message the world"), kXsms);
        EXPECT_EQ(rig.posts(), 0);
        EXPECT_EQ(
            rig.log.count(QStringLiteral("history 5551234|Backup done|") + QLatin1String(c.record)),
            1);
        if (c.after) {
            ASSERT_TRUE(rig.only());
            EXPECT_EQ(rig.only()->state, *c.after);
        } else {
            EXPECT_TRUE(rig.file.items().empty());
        }
    }
}

// Killed after the record and before the journal heard of it: the line still says "posted",
// and the history holds its outcome already. The count of twins noted when it left tells
// that apart from a line whose run ended before any record; settled again, its own "ok"
// would count as a twin and a second record ("unsure") be written.
TEST(WaitingSender, APostedLineWhoseOutcomeWasRecordedBeforeAKillIsDroppedNotSettledAgain)
{
    using Record = RecordingHistory::Record;
    const Record ok{kNumber, kMessage, QStringLiteral("ok")};
    const Record unsure{kNumber, kMessage, QStringLiteral("unsure")};
    const Record refused{kNumber, kMessage, QStringLiteral("failed")};
    const QString once = QStringLiteral("5551234 Backup done");
    struct Case {
        const char* what;
        std::optional<int> twinsBefore; // noted when it left
        QList<Record> history;          // before this start
        QString outbox;                 // the sent folder, when it is looked at
        const char* record;             // the record this start writes; null: none
    };
    const Case cases[] = {
        {"recorded ok, then killed", 0, {ok}, {}, nullptr},
        {"recorded unsure, then killed", 0, {unsure}, {}, nullptr},
        {"killed before its record", 0, {}, once, "ok"},
        {"an earlier twin only, and a failed try", 1, {ok, refused}, once + u'\n' + once, "ok"},
        {"a line from before the count was noted", std::nullopt, {ok}, once, "unsure"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        rig.history.records = c.history;
        rig.sender.setTwins([&rig](const QString& number, const QString& message) {
            return rig.history.sentTwins(number, message);
        });
        records::WaitingListFile other(rig.file.path());
        WaitingMessage left;
        left.number = kNumber;
        left.message = kMessage;
        left.due = left.since = kEight.addSecs(-300);
        left.state = State::Posted;
        left.twinsBefore = c.twinsBefore;
        ASSERT_FALSE(other.put(left));
        rig.sender.start();
        rig.logInExpress();
        if (c.record) {
            EXPECT_EQ(rig.log.count(kOutboxLoad), 1);
            rig.browser.complete(c.outbox);
            rig.browser.complete(QStringLiteral("message the world"), kXsms);
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(rig.log.count(kOutboxLoad), c.record ? 1 : 0);
        EXPECT_EQ(rig.posts(), 0);
        EXPECT_EQ(rig.history.records.size(), c.history.size() + (c.record ? 1 : 0));
        if (c.record) {
            EXPECT_EQ(rig.history.records.last().status, QLatin1String(c.record));
        }
        // Gone, but for an unsure one, which waits for the user.
        if (c.record && QLatin1String(c.record) == QLatin1String("unsure")) {
            ASSERT_TRUE(rig.only());
            EXPECT_EQ(rig.only()->state, State::Unsure);
        } else {
            EXPECT_TRUE(rig.file.items().empty());
        }
    }
}

// A message on its way notes the history's count of its twins as the history holds them
// then; a history that cannot be read notes nothing (the settling decides then).
TEST(WaitingSender, AMessageOnItsWayNotesTheCountOfItsTwins)
{
    struct Case {
        const char* what;
        int twins; // "ok" records of the same message to the same number
        bool unreadable;
        std::optional<int> noted;
    };
    const Case cases[] = {
        {"none", 0, false, 0},
        {"two sent earlier", 2, false, 2},
        {"the history unreadable", 1, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        for (int i = 0; i < c.twins; ++i)
            rig.history.records << RecordingHistory::Record{kNumber, kMessage,
                                                            QStringLiteral("ok")};
        if (c.unreadable)
            rig.history.readError = 5; // EIO
        rig.sender.setTwins([&rig](const QString& number, const QString& message) {
            return rig.history.sentTwins(number, message);
        });
        rig.logInExpress();
        rig.sender.start();
        ASSERT_TRUE(rig.sender.handOver(kNumber, kMessage, {}, Origin::Strip).kept());
        ASSERT_EQ(rig.posts(), 1);
        records::WaitingListFile reread(rig.file.path());
        ASSERT_FALSE(reread.refresh());
        ASSERT_EQ(reread.items().size(), 1u);
        EXPECT_EQ(reread.items().begin()->second.state, State::Posted);
        EXPECT_EQ(reread.items().begin()->second.twinsBefore, c.noted);
    }
}

// The command line's own messages: its script hears the outcome at once, so whatever it is,
// the message goes no more (a post that never left included); only an unsure one stays,
// for the user. The same outcomes of a message nobody is told of keep it (see above).
TEST(WaitingSender, AMessageThatEndsAtItsOutcomeIsDoneWithWhateverItIs)
{
    PageLoad neverLeft = unreachable();
    neverLeft.netError = -102; // ERR_CONNECTION_REFUSED: nothing of the post went
    struct Case {
        const char* name;
        std::function<void(Rig&)> answer;
        portal::SendReport::Kind told;
        std::optional<State> after; // nothing: gone from the journal
    };
    const std::vector<Case> cases = {
        {"sent", [](Rig& r) { r.replySent(); }, portal::SendReport::Kind::Sent, std::nullopt},
        {"refused",
         [](Rig& r) {
             r.browser.complete(QStringLiteral("No such number"), kXsms,
                                QStringLiteral("No such number"));
         },
         portal::SendReport::Kind::Refused, std::nullopt},
        {"not in the sent folder",
         [](Rig& r) {
             r.browser.fail(unreachable());
             r.browser.complete(QStringLiteral("head\nnothing here"));
             r.browser.complete(QStringLiteral("message the world"), kXsms);
         },
         portal::SendReport::Kind::Failed, std::nullopt},
        {"never left", [&](Rig& r) { r.browser.fail(neverLeft); },
         portal::SendReport::Kind::NotSent, std::nullopt},
        {"unsure",
         [](Rig& r) {
             r.browser.fail(unreachable());
             r.browser.fail(unreachable());
             r.browser.complete(QStringLiteral("message the world"), kXsms);
         },
         portal::SendReport::Kind::Unsure, State::Unsure},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        std::optional<portal::SendReport::Kind> told;
        QObject::connect(
            &rig.dispatcher, &core::Dispatcher::arrived,
            [&](const core::Departure&, const portal::SendReport& report) { told = report.kind; });
        rig.logInExpress();
        rig.sender.start();
        const core::HandedOver handed =
            rig.sender.handOver(kNumber, kMessage, {}, Origin::CommandLine,
                                [&rig](const QString& id) { rig.sender.endAtOutcome(id); });
        ASSERT_TRUE(handed.kept());
        ASSERT_EQ(rig.posts(), 1);
        c.answer(rig);
        QCoreApplication::processEvents();
        EXPECT_EQ(told, c.told);
        if (c.after) {
            ASSERT_TRUE(rig.only());
            EXPECT_EQ(rig.only()->state, *c.after);
        } else {
            EXPECT_TRUE(rig.file.items().empty());
        }
        // A day on, the portal answering all the while: never posted again.
        for (int hour = 0; hour < 24; ++hour) {
            rig.clock.advanceBy(3600);
            if (rig.connection.busy())
                rig.replySent();
        }
        EXPECT_EQ(rig.posts(), 1);
    }
}

// A post that never left the computer: a message that ends at its outcome is recorded
// "failed" (its face tells it "not sent"), whatever the connection was set to; any other is
// kept unrecorded, waits, and is recorded once it goes (the command line's connection
// sends another run's messages too).
TEST(WaitingSender, APostThatNeverLeftIsRecordedOnlyForAMessageThatEndsAtItsOutcome)
{
    PageLoad neverLeft = unreachable();
    neverLeft.netError = -102;
    struct Case {
        const char* what;
        bool endsAtOutcome;
        bool connectionKeeps; // as the face set it up
        QStringList records;
        std::optional<State> after;
    };
    const Case cases[] = {
        {"its own, the connection set to record",
         true,
         false,
         {QStringLiteral("failed")},
         std::nullopt},
        {"another's, the connection set to record", false, false, {}, State::Waiting},
        {"its own, the connection set to keep",
         true,
         true,
         {QStringLiteral("failed")},
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        rig.connection.setUnsentKept(c.connectionKeeps);
        rig.logInExpress();
        rig.sender.start();
        ASSERT_TRUE(rig.sender
                        .handOver(kNumber, kMessage, {}, Origin::CommandLine,
                                  [&](const QString& id) {
                                      if (c.endsAtOutcome)
                                          rig.sender.endAtOutcome(id);
                                  })
                        .kept());
        ASSERT_EQ(rig.posts(), 1);
        rig.browser.fail(neverLeft);
        QCoreApplication::processEvents();
        QStringList statuses;
        for (const RecordingHistory::Record& record : rig.history.records)
            statuses << record.status;
        EXPECT_EQ(statuses, c.records);
        if (c.after) {
            ASSERT_TRUE(rig.only());
            EXPECT_EQ(rig.only()->state, *c.after);
        } else {
            EXPECT_TRUE(rig.file.items().empty());
        }
    }
}

// A face that hands several messages over before its session is asked for pauses the
// dispatcher: nothing departs, and nothing is taken to wait for the portal meanwhile (the
// messages stay due, for the log-in to come); going on, they go at once.
TEST(WaitingSender, WhileTheDispatcherIsPausedHandedOverMessagesStayDue)
{
    Rig rig;
    rig.dispatcher.setPaused(true);
    rig.sender.start();
    for (const QString& message : {QStringLiteral("one"), QStringLiteral("two")})
        ASSERT_TRUE(rig.sender.handOver(kNumber, message, {}, Origin::CommandLine).kept());
    QCoreApplication::processEvents();
    for (const auto& [id, item] : rig.file.items())
        EXPECT_EQ(item.state, State::Due) << item.message.toStdString();
    rig.logInExpress();
    EXPECT_EQ(departures(rig.log), QStringList{});
    rig.dispatcher.setPaused(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(departures(rig.log), QStringList{QStringLiteral("one")});
    rig.replySent();
    QCoreApplication::processEvents();
    EXPECT_EQ(departures(rig.log), (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
}

TEST(WaitingSender, AtStartTooLateIsHeldAndTheUserDecides)
{
    Rig rig({std::chrono::minutes(60), std::chrono::hours(24)});
    const QDateTime now = rig.clock.now();
    const QString late = rig.queueBefore(now.addSecs(-61 * 60));
    const QString inTime = rig.queueBefore(now.addSecs(-59 * 60));
    // As at the program's start: the log-in is on its way.
    rig.connection.start({QStringLiteral("me@x.test"), QStringLiteral("secret")});
    rig.sender.start();
    EXPECT_EQ(rig.file.find(late)->state, State::Held);
    EXPECT_EQ(rig.file.find(inTime)->state, State::Due);
    EXPECT_EQ(rig.notices, QList{WaitingNotice::Kind::Held});
    rig.browser.complete(QStringLiteral("go ahead"), kXsms);
    EXPECT_EQ(rig.posts(), 1);
    rig.replySent();
    EXPECT_EQ(rig.file.items().size(), 1u);
    // Send now: the user's word.
    ASSERT_FALSE(rig.sender.sendNow(late));
    EXPECT_EQ(rig.posts(), 2);
}

TEST(WaitingSender, PortalAwayLongerThanRetryForIsHeld)
{
    Rig rig({std::chrono::minutes(60), std::chrono::hours(2)});
    rig.connection.start({QStringLiteral("me@x.test"), QStringLiteral("secret")});
    rig.browser.fail(unreachable());
    rig.sender.start();
    ASSERT_FALSE(rig.sender.queue(kNumber, kMessage, kEight));
    rig.clock.advanceTo(kEight);
    while (rig.only()->state == State::Waiting && rig.clock.now() < kEight.addDays(1)) {
        rig.clock.advanceTo(rig.clock.alarm());
        rig.browser.fail(unreachable());
    }
    EXPECT_EQ(rig.only()->state, State::Held);
    EXPECT_GE(rig.clock.now(), kEight.addSecs(2 * 3600));
    EXPECT_LT(rig.clock.now(), kEight.addSecs(3 * 3600));
    EXPECT_FALSE(rig.clock.alarm().isValid());
    EXPECT_EQ(rig.notices, QList{WaitingNotice::Kind::Held});
}

// Another copy sends (it holds the sender lock): this one writes and lists, never sends.
TEST(WaitingSender, OnlyTheCopyHoldingTheSenderLockSends)
{
    Rig rig;
    QLockFile other(rig.file.path() + QStringLiteral(".sender"));
    ASSERT_TRUE(other.tryLock(0));
    rig.logInExpress();
    rig.sender.start();
    EXPECT_FALSE(rig.sender.sends());
    ASSERT_FALSE(rig.sender.queue(kNumber, kMessage, kEight));
    rig.clock.advanceTo(kEight.addSecs(60));
    EXPECT_EQ(rig.posts(), 0);
    EXPECT_EQ(rig.sender.count(), 1);
}

// The one rule of what goes next: the user's own message before every waiting one (handed
// over while the log-in is under way, or while a waiting one is on its way), the due ones
// oldest first whatever order they were written in, relayed ones in the order they were
// handed over (not by their ids, which are random), and a look at the inbox asked
// meanwhile only once nothing is left to send. One post at a time.
TEST(WaitingSender, TheUsersOwnGoesFirstThenDueOnesOldestFirstRelayedInOrderThenTheLook)
{
    const QString mine = QStringLiteral("mine");
    const auto due = [](int minutesAgo) {
        return QStringLiteral("due %1 minutes ago").arg(minutesAgo);
    };
    QStringList relayed;
    for (int i = 1; i <= 4; ++i)
        relayed << QStringLiteral("relayed %1").arg(i);
    struct Case {
        const char* when;
        int postsBefore; // the user's Send comes while this post is on its way (0: none yet)
        QStringList order;
    };
    const Case cases[] = {
        {"during the log-in", 0,
         QStringList{mine, due(30), due(20), due(10)} + relayed +
             QStringList{QStringLiteral("look")}},
        {"while the oldest is on its way", 1,
         QStringList{due(30), mine, due(20), due(10)} + relayed +
             QStringList{QStringLiteral("look")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        Rig rig;
        for (const int minutesAgo : {10, 30, 20})
            rig.queueBefore(rig.clock.now().addSecs(-60 * minutesAgo), State::Due, due(minutesAgo));
        // The log-in is under way: nothing can go yet.
        rig.connection.start({QStringLiteral("me@x.test"), QStringLiteral("secret")});
        rig.sender.start();
        for (const QString& message : relayed)
            ASSERT_TRUE(rig.sender.handOver(kNumber, message, {}, Origin::Relayed).kept());
        QObject asker;
        std::optional<QString> looked;
        rig.dispatcher.askForLook(&asker, [&](const std::optional<QString>& page) {
            looked = page.value_or(QStringLiteral("(failed)"));
        });
        const auto handMine = [&] {
            ASSERT_TRUE(rig.sender.handOver(kNumber, mine, {}, Origin::Strip).kept());
        };
        if (c.postsBefore == 0)
            handMine();
        rig.browser.complete(QStringLiteral("go ahead"), kXsms);
        const auto went = [&] {
            QCoreApplication::processEvents();
            return departures(rig.log);
        };
        const qsizetype messages = c.order.size() - 1;
        for (qsizetype posted = 1; posted <= messages; ++posted) {
            ASSERT_EQ(went().size(), posted) << went().join(u',').toStdString();
            if (posted == c.postsBefore)
                handMine();
            rig.replySent();
        }
        EXPECT_EQ(went(), c.order);
        rig.browser.complete(QStringLiteral("the inbox"));
        EXPECT_EQ(looked, QStringLiteral("the inbox"));
        EXPECT_TRUE(rig.file.items().empty());
        EXPECT_EQ(went(), c.order);
    }
}

// What another writer put in the journal meets the one check before it is posted: a line
// that fails it is held with the check's reason and never posted; one that passes goes as
// the check makes it.
TEST(WaitingSender, AJournalLineMeetsTheCheckBeforeItIsPosted)
{
    struct Case {
        const char* what;
        QString number;
        QString message;
        QString posted; // empty: held
        QString reason;
    };
    const Case cases[] = {
        {"a 3,004-character message",
         kNumber,
         QString(3004, u'x'),
         {},
         QStringLiteral("the message is longer than the 1600 characters the portal takes")},
        {"a number holding an escape sequence",
         QStringLiteral("555\x1b[31m1234"),
         QStringLiteral("hi"),
         {},
         QStringLiteral("the number '555\x1b[31m1234' holds a control character")},
        {"{name} of a contact",
         kNumber,
         QStringLiteral("Hi {name}"),
         QStringLiteral("Hi Ann Lee"),
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        core::ListedNames names({{QStringLiteral("Ann Lee"), kNumber}});
        rig.sender.setCheck([&](const QString& number, const QString& message) {
            return core::checkMessage(number, message, rig.connection.contract(), names);
        });
        const QString id = rig.queueBefore(rig.clock.now(), State::Due, c.message, c.number);
        rig.logInExpress();
        rig.sender.start();
        QCoreApplication::processEvents(); // the dispatcher goes once the start is over
        if (c.posted.isEmpty()) {
            ASSERT_TRUE(rig.only());
            EXPECT_EQ(rig.only()->state, State::Held);
            EXPECT_EQ(rig.only()->reason, c.reason);
            EXPECT_EQ(rig.notices, QList{WaitingNotice::Kind::Held});
            // A day on, the portal answering all the while: still never posted.
            for (int hour = 0; hour < 24; ++hour)
                rig.clock.advanceBy(3600);
            QCoreApplication::processEvents();
            EXPECT_EQ(departures(rig.log), QStringList{});
            EXPECT_EQ(rig.file.find(id)->state, State::Held);
            continue;
        }
        EXPECT_EQ(departures(rig.log), QStringList{c.posted});
        // On its way as it went: a start after a kill now looks for what the portal took.
        ASSERT_TRUE(rig.only());
        EXPECT_EQ(rig.only()->state, State::Posted);
        EXPECT_EQ(rig.only()->message, c.posted);
        rig.replySent();
        EXPECT_TRUE(rig.file.items().empty());
        EXPECT_EQ(rig.log.count(QStringLiteral("history %1|%2|ok").arg(kNumber, c.posted)), 1);
    }
}

// The copy that sends is killed (-9): a copy running beside it, which so far only wrote the
// journal, takes the sending over within seconds and sends what is due.
TEST(WaitingSender, ASecondCopyTakesTheSendingOverWithinSecondsOfAKill)
{
    Rig rig;
    QProcess first;
    first.start(QStringLiteral(QV_WAITING_SENDER_COPY), {rig.file.path()});
    ASSERT_TRUE(first.waitForStarted());
    ASSERT_TRUE(test::waitUntil(
        [&] { return first.canReadLine() || first.state() == QProcess::NotRunning; }, 30000));
    ASSERT_EQ(first.readLine().trimmed(), QByteArray("sends"));
    rig.logInExpress();
    rig.sender.start();
    EXPECT_FALSE(rig.sender.sends());
    ASSERT_FALSE(rig.sender.queue(kNumber, kMessage, kEight));
    rig.clock.advanceTo(kEight);
    EXPECT_EQ(rig.posts(), 0);
    first.kill();
    ASSERT_TRUE(first.waitForFinished());
    EXPECT_TRUE(test::waitUntil([&] { return rig.posts() == 1; }, 30000));
    EXPECT_TRUE(rig.sender.sends());
    rig.replySent();
    EXPECT_TRUE(rig.file.items().empty());
    EXPECT_EQ(rig.posts(), 1);
}

} // namespace

// Another writer's journal grows until it is written anew and put in place by a rename.
// The sending copy must go on hearing that writer's appends to the new file: a watch left
// on the replaced file hears nothing more, and the folder's watch hears only names come and
// go, so a message the command line queued later would wait unseen.
TEST(WaitingSender, HearsAppendsAfterTheJournalIsReplacedByARename)
{
    Rig rig;
    const QString first = rig.queueBefore(kEight.addDays(1));
    rig.sender.start();
    ASSERT_EQ(rig.sender.count(), 1);
    // A copy of the program that reads the list too: it holds the journal it read open.
    records::WaitingListFile reader(rig.file.path());
    ASSERT_FALSE(reader.refresh());

    records::WaitingListFile other(rig.file.path());
    ASSERT_FALSE(other.refresh());
    // Written anew, the journal holds one line again: it shrinks.
    const auto size = [&] { return QFileInfo(rig.file.path()).size(); };
    WaitingMessage item = other.items().at(first);
    int edits = 0;
    for (qint64 grown = size(); size() >= grown;) {
        grown = size();
        item.message = QStringLiteral("edit %1").arg(++edits);
        ASSERT_FALSE(other.put(item));
        ASSERT_LT(edits, 10000) << "the journal was never written anew";
    }
    const QString last = item.message;
    ASSERT_TRUE(test::waitUntil([&] {
        return rig.sender.items().count(first) && rig.sender.items().at(first).message == last;
    }));

    WaitingMessage later;
    later.number = kNumber;
    later.message = QStringLiteral("queued after the rename");
    later.due = kEight.addDays(2);
    later.since = kEight;
    ASSERT_FALSE(other.put(later));
    EXPECT_TRUE(test::waitUntil([&] { return rig.sender.count() == 2; }))
        << "an append to the new journal went unheard";
}
