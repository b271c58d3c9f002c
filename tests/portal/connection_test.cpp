// SPDX-License-Identifier: GPL-3.0-or-later
#include "connection_fakes.h"

#include "portal/connection.h"
#include "portal/credentials.h"
#include "portal/net_errors.h"

#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <variant>

using namespace portal;
using namespace portal::testing;

// Failed comparisons show the texts.
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

using Kind = LoginOutcome::Kind;
using Sent = SendReport::Kind;
using Record = SendReport::Record;

// Joins the call operators of several lambdas into one object, so that std::visit in describe()
// picks the lambda by the type of the request. A new request type in the variant stops describe()
// from compiling until a lambda for it is added, since std::visit must be able to call the object
// with each alternative.
template <class... Ts> struct Overloaded : Ts... {
    using Ts::operator()...;
};
// Deduces the template arguments from the braces in describe(). Overloaded is an aggregate without
// constructors, so before C++20 there is nothing else to deduce them from.
template <class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

// The expected addresses below spell this host out instead of being built from it, so a change
// here has to be made in them as well.
const QString kDomain = QStringLiteral("portal.test");
const QString kEmail = QStringLiteral("me@x.test");
const QString kPassword = QStringLiteral("secret");
const QString kNumber = QStringLiteral("5551234");
const QString kMessage = QStringLiteral("See you at 8");
// The log line the fake browser leaves for a log-in: the word, the address, then the
// percent-encoded form, where the @ of kEmail has become %40. The host carries no server number.
// It is the same post whichever server the last session was on, as the test that logs in again
// from server 6 shows.
const QString kLoginPost =
    QStringLiteral("post https://www.portal.test/session.asp username=me%40x.test&password=secret");
// The constants ending in 3 hold for server suffix "3", the default in Rig::land() and
// Rig::readyIn(). A test that lands on another server has to build its own text, as the one on
// server 2 does.
const QString kPriming3 =
    QStringLiteral("post https://www3.portal.test/sms/ssms.asp smsToNumbers=123");
const QString kSwitch3 =
    QStringLiteral("load https://www3.portal.test/members/smsmode.asp?mode=xpress");
const QString kOutbox3 = QStringLiteral("load https://www3.portal.test/sms/outbox.asp");
const QString kInbox3 = QStringLiteral("load https://www3.portal.test/sms/inbox.asp");
// kNumber and kMessage as they stand in the posted form, each space turned into %20. It is written
// out by hand so that it checks the encoding, and has to change together with those two.
const QString kSendBody =
    QStringLiteral("smsSig=0&smsToNumbers=5551234&smsMessage=See%20you%20at%208");
// Both families post the same body and differ just in the page it goes to, xsms.asp or ssms.asp.
// The word post-once, against the plain post of a log-in or a priming, is what tells a message
// from other posts in the log.
const QString kExpressSend = "post-once https://www3.portal.test/sms/xsms.asp " + kSendBody;
const QString kStandardSend = "post-once https://www3.portal.test/sms/ssms.asp " + kSendBody;
// Ends in the bar before the status, so a test appends the status it expects: kRecord + "ok" reads
// "history 5551234|See you at 8|ok".
const QString kRecord = QStringLiteral("history 5551234|See you at 8|");
// With the default contract the address is what marks an ended session. The same text on another
// host is judged as an ordinary reply to the send, as a row in the test of ended sessions shows,
// so the two constants are delivered together.
const QString kSignInAddress = QStringLiteral("https://www.portal.test/login.asp?expired=1");
const QString kSignInText = QStringLiteral("Your session has ended. Please sign in again.");

// The suffix goes straight after www: "3" gives www3, and an empty one gives www alone, which is a
// server too. A log-in that lands here belongs to the standard family and still needs its send
// form.
QString contactsAt(const QString& suffix)
{
    return QStringLiteral("https://www%1.portal.test/members/contacts/contacts.asp").arg(suffix);
}

// Serves both as the landing address of the express family and as the address of its replies, so
// the address alone does not tell the two apart. The step the connection is in does.
QString xsmsAt(const QString& suffix)
{
    return QStringLiteral("https://www%1.portal.test/sms/xsms.asp").arg(suffix);
}

// The page a standard send is posted to, and also the one the priming post asks for to bring the
// send form up.
QString ssmsAt(const QString& suffix)
{
    return QStringLiteral("https://www%1.portal.test/sms/ssms.asp").arg(suffix);
}

// A mailbox page: six header lines, the messages, seven footer lines.
QString mailboxPage(const QStringList& body)
{
    QStringList lines;
    for (int i = 0; i < 6; ++i)
        lines << QStringLiteral("head %1").arg(i);
    lines << body;
    for (int i = 0; i < 7; ++i)
        lines << QStringLiteral("foot %1").arg(i);
    // Lines end in CR LF, the last one too. An empty body still yields the 13 lines of the frame,
    // so a mailbox that lists nothing is not the same as an empty page.
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// The status matters for Http errors and stays 0 for the others. The text is not empty, so there
// is a cause to report. No network error code is given, and a send that fails this way therefore
// counts as one that may have gone: it is settled against the outbox, not ended at once.
PageLoad failedLoad(PageLoad::Error error, int status = 0)
{
    return {error, status, QStringLiteral("why")};
}

// Sends are numbered from 1 on each connection, and just those that are taken use up a number.
// After two sends turned down for their characters the next one is still 1, and an attempt while
// halted does not make the following one 3.
SendId idOf(quint64 n)
{
    return static_cast<SendId>(n);
}

// The step, and in the Waiting step the request in flight with what it carries, as one
// text, so that a failing table row shows all of it.
QString describe(const Connection& connection)
{
    // The optional is dereferenced further down, so a Waiting step without a request has to leave
    // here. In the other steps the name says all that the tables compare.
    if (connection.step() != Step::Waiting || !connection.inFlight())
        return QString::fromLatin1(stepName(connection.step()));
    // Names what a log-in was made for. A log-in the user asked for carries nothing to repeat and
    // adds no words. Whatever is not a Send is called a mailbox, so a third kind of repeat would
    // need its own branch here, and the compiler would not ask for it.
    const auto forWhat = [](const std::optional<request::Repeat>& then) {
        if (!then)
            return QString();
        return std::holds_alternative<request::Send>(*then) ? QStringLiteral(" for send")
                                                            : QStringLiteral(" for mailbox");
    };
    // std::visit demands one return type from the whole set of lambdas, so a new one has to return
    // a QString like the rest.
    return std::visit(
        Overloaded{
            [&](const request::LogIn& r) {
                // The refusal count shows up from the first refusal on: "log-in", then "log-in
                // r1", and with a request waiting behind it "log-in r1 for send". The tables use
                // it to tell a repeated log-in from a fresh one.
                return QStringLiteral("log-in") +
                       (r.refusals ? QStringLiteral(" r%1").arg(r.refusals) : QString()) +
                       forWhat(r.then);
            },
            [](const request::SendForm& r) {
                // What comes after the form is looked at before afterLogIn. A form fetched so that
                // a send can be made again thus reads "for send", whatever afterLogIn says. The
                // difference matters, as losing that form loses the send too.
                return r.then         ? QStringLiteral("send-form for send")
                       : r.afterLogIn ? QStringLiteral("send-form after log-in")
                                      : QStringLiteral("send-form after send");
            },
            [](const request::ExpressPage& r) {
                return r.afterSettling ? QStringLiteral("express-page after settling")
                                       : QStringLiteral("express-page after mailbox");
            },
            [](const request::Send& r) {
                // The two read differently because they answer a sign-in page differently: the
                // first "send" logs in again, while "send again" gives up and ends the session.
                // That is what keeps an ended session from leading to endless log-ins.
                return r.repeated ? QStringLiteral("send again") : QStringLiteral("send");
            },
            [](const request::Mailbox& r) {
                return QStringLiteral("mailbox ") + itemName(r.kind) +
                       (r.repeated ? QStringLiteral(" again") : QString());
            },
            [](const request::SentFolderCheck&) { return QStringLiteral("outbox-check"); },
        },
        *connection.inFlight());
}

// The first word of each line: what was asked of the browser and the history, and which
// signals came, in order.
QString events(const QStringList& calls)
{
    QStringList words;
    for (const QString& call : calls)
        words << call.section(QLatin1Char(' '), 0, 0);
    return words.join(QLatin1Char(' '));
}

QStringList requestsIn(const QStringList& calls)
{
    // Keeps the requests and drops "stop", the history lines and the signals, with the order
    // unchanged. The space that ends the pattern means plain "post" does not match "post-once",
    // which is why both are listed.
    return calls.filter(QRegularExpression(QStringLiteral("^(post|post-once|load) ")));
}

// A connection on scripted pages, with everything it does in one log.
struct Rig {
    // An hour is far longer than a test runs, so no deadline fires while pages are delivered by
    // hand. Tests of the deadlines set a short one themselves, mostly once the connection is
    // ready.
    Rig() { connection.setRequestTimeout(std::chrono::hours(1)); }

    // Hands the lines over and empties the same log object, the one the fakes were given. Each
    // expectation thus covers what happened since the last call, and a call whose result is
    // dropped discards the lines of the preparation.
    QStringList takeLog() { return std::exchange(log, {}); }
    QString state() const { return describe(connection); }

    // The family's send form up after a log-in, as the portal brings it.
    void land(SendFamily family, const QString& suffix = QStringLiteral("3"))
    {
        if (family == SendFamily::Standard) {
            browser.complete(QStringLiteral("go ahead"), contactsAt(suffix));
            browser.complete(QStringLiteral("type your message."), ssmsAt(suffix));
        } else {
            browser.complete(QStringLiteral("go ahead"), xsmsAt(suffix));
        }
    }
    // Leaves a connection that can take a send, with the log and the recorded log-in outcomes
    // cleared. A test can therefore count outcomes from zero, without the one that got it here.
    void readyIn(SendFamily family, const QString& suffix = QStringLiteral("3"))
    {
        connection.start({kEmail, kPassword});
        land(family, suffix);
        takeLog();
        recorder.logins.clear();
    }
    std::optional<SendId> sendOne() { return connection.send(kNumber, kMessage); }
    // Delivers what the portal shows in place of a reply once the session has ended. It has an
    // effect just while a request is awaited; otherwise it is ignored like other pages.
    void signIn() { browser.complete(kSignInText, kSignInAddress); }

    // The order of these members matters, as they are built from top to bottom: the log before the
    // fakes that are handed it, both fakes before the connection, and the connection before the
    // recorder that listens to it. They are destroyed the other way round.
    CallLog log;
    ScriptedBrowser browser{log};
    RecordingHistory history{log};
    Connection connection{browser, history, kDomain};
    ConnectionRecorder recorder{connection, log};
};

// Gives a test the members of one fresh rig to use directly. Tests that go through rows make a
// local Rig for each row instead, so that no state passes from one row to the next.
class ConnectionTest : public ::testing::Test, public Rig {};

// A page as the browser announces it: loaded, or failed with its error page.
struct Page {
    const char* name;
    QString text;
    QString location;
    // Left as {} the page has loaded. With an error set, deliverTo() reports a failure, and text
    // then is the error page that the browser shows.
    PageLoad load;

    void deliverTo(ScriptedBrowser& browser) const
    {
        if (load.failed())
            browser.fail(load, text);
        else
            browser.complete(text, location);
    }
};

// The order is a contract with the table in the next test: cell p of a row belongs to page p here.
// A page added or moved needs the same change in the cells of each row. The list is built at the
// first call, when the constants it uses are already there.
const QList<Page>& everyKindOfPage()
{
    static const QList<Page> pages = {
        {"standard landing", "go ahead", contactsAt("3"), {}},
        {"express landing", "go ahead", xsmsAt("3"), {}},
        {"refused log-in", "wrong password", "", {}},
        {"send form", "type your message.", ssmsAt("3"), {}},
        {"express page", "message the world", xsmsAt("3"), {}},
        {"sent reply", "sent to +5551234", xsmsAt("3"), {}},
        {"refusal", "Not sent.", xsmsAt("3"), {}},
        {"sign-in page", kSignInText, kSignInAddress, {}},
        {"outbox holding the send",
         mailboxPage({"To +5551234", "See you at 8"}),
         "https://www3.portal.test/sms/outbox.asp",
         {}},
        {"network error", "error page", "", failedLoad(PageLoad::Error::Network)},
        {"not found", "Not Found", "", failedLoad(PageLoad::Error::Http, 404)},
    };
    return pages;
}

// Crosses each request that can be awaited with each kind of page, on a fresh rig for each pair. A
// change to how the connection reads a page shows up here as the exact cells it touches, so the
// table also serves as the map of its steps.
TEST(ConnectionSteps, EveryKindOfPageInEveryWaitingStep)
{
    const auto express = [](Rig& r) { r.readyIn(SendFamily::Express); };
    const auto standard = [](Rig& r) { r.readyIn(SendFamily::Standard); };
    const auto refused = [](Rig& r) { r.browser.complete(QStringLiteral("wrong password")); };
    struct Row {
        const char* name;
        std::function<void(Rig&)> reach;
        QString reached;
        // One cell per page of everyKindOfPage(): the step and request after it, then the
        // first word of each request and signal.
        QStringList after;
    };
    // Cells read as the state after the page, a slash, then the first words of what was logged.
    // This one says the connection is ready, having written the record, told the outcome and
    // signalled ready, in that order.
    const QString sendEnds = QStringLiteral("ready / history sendEnded ready");
    const QString formLost = QStringLiteral("signed-out / loginEnded");
    // A send that is lost together with the session is recorded and told first, and the end of the
    // log-in comes after it.
    const QString sendLost = QStringLiteral("signed-out / history sendEnded loginEnded");
    // Starts with the slash because it is appended to several states: "log-in r1" and "log-in r1
    // for send" both take it.
    const QString retried = QStringLiteral(" / post loginRetried");
    // The load comes before mailboxArrived: the express page has been asked for by the time the
    // listener sees the mailbox text, so an answer from inside that signal finds the connection
    // already moved on.
    const QString viewed = QStringLiteral("express-page after mailbox / load mailboxArrived");
    const Row rows[] = {
        {"log-in",
         [](Rig& r) {
             // The two landings are accepted, the standard one asking for its send form first. The
             // seven other loaded pages count as refusals and the log-in is posted again. The two
             // failed loads end it without another post.
             r.connection.start({kEmail, kPassword});
         },
         "log-in",
         {"send-form after log-in / post", "ready / loginEnded ready", "log-in r1" + retried,
          "log-in r1" + retried, "log-in r1" + retried, "log-in r1" + retried,
          "log-in r1" + retried, "log-in r1" + retried, "log-in r1" + retried, formLost, formLost}},
        {"log-in refused up to the bound",
         [&](Rig& r) {
             r.connection.start({kEmail, kPassword});
             // With the bound at three, the three refusals here are each followed by another post,
             // which gives "log-in r3". One more refusal finds the bound used up and ends in the
             // refused step.
             for (int i = 0; i < Connection::kMaxLoginRetries; ++i)
                 refused(r);
         },
         "log-in r3",
         {"send-form after log-in / post", "ready / loginEnded ready", "refused / loginEnded",
          "refused / loginEnded", "refused / loginEnded", "refused / loginEnded",
          "refused / loginEnded", "refused / loginEnded", "refused / loginEnded", formLost,
          formLost}},
        {"log-in without a password",
         [](Rig& r) {
             // Starting without a password posts nothing, logIn() asks for the missing part, and
             // answering with nothing sends the log-in as it stands. Its refusal is not followed
             // by another post, since the same gap would be refused again; the credentials are
             // asked for instead.
             r.connection.start({kEmail, QString()});
             r.connection.logIn();
             r.connection.provideCredentials(std::nullopt);
         },
         "log-in",
         {"send-form after log-in / post", "ready / loginEnded ready",
          "signed-out / loginEnded credentialsWanted", "signed-out / loginEnded credentialsWanted",
          "signed-out / loginEnded credentialsWanted", "signed-out / loginEnded credentialsWanted",
          "signed-out / loginEnded credentialsWanted", "signed-out / loginEnded credentialsWanted",
          "signed-out / loginEnded credentialsWanted", formLost, formLost}},
        {"send form after the log-in",
         [](Rig& r) {
             r.connection.start({kEmail, kPassword});
             // The landing was accepted but the log-in has not been told yet. It counts as
             // accepted once the send form is up, and another page at this point ends the log-in.
             r.browser.complete(QStringLiteral("go ahead"), contactsAt("3"));
         },
         "send-form after log-in",
         {formLost, formLost, formLost, "ready / loginEnded ready", formLost, formLost, formLost,
          formLost, formLost, formLost, formLost}},
        {"send form after a send",
         [&](Rig& r) {
             standard(r);
             r.sendOne();
             // This send has been told already when its form is fetched anew, so losing the form
             // ends the session without another sendEnded. The same loss during a repeated send
             // reports the send as well.
             r.browser.complete(QStringLiteral("sent to +5551234"), ssmsAt("3"));
         },
         "send-form after send",
         {formLost, formLost, formLost, "ready / ready", formLost, formLost, formLost, formLost,
          formLost, formLost, formLost}},
        {"express send",
         [&](Rig& r) {
             express(r);
             // Several cells look alike although the outcome differs, because events() drops the
             // rest of the line: the sent reply and the outbox page hold +5551234 and count as
             // sent, the others do not. Of the failures, the network error leads to the outbox,
             // while a 404 ends the send at once.
             r.sendOne();
         },
         "send",
         {sendEnds, sendEnds, sendEnds, sendEnds, sendEnds, sendEnds, sendEnds,
          "log-in for send / post", sendEnds, "outbox-check / load settling", sendEnds}},
        {"standard send",
         [&](Rig& r) {
             standard(r);
             // A reply that shows the message went replaces the send form, so the form is asked
             // for again before the next send. That holds for the two pages with +5551234. After a
             // refusal the connection is ready at once.
             r.sendOne();
         },
         "send",
         {sendEnds, sendEnds, sendEnds, sendEnds, sendEnds,
          "send-form after send / history post sendEnded", sendEnds, "log-in for send / post",
          "send-form after send / history post sendEnded", "outbox-check / load settling",
          sendEnds}},
        {"send made again after a new log-in",
         [&](Rig& r) {
             express(r);
             r.sendOne();
             // The sign-in page answers the first post and the landing brings the second. A
             // further sign-in page then ends both the send and the session, whereas for the first
             // post it merely led to a new log-in.
             r.signIn();
             r.browser.complete(QStringLiteral("go ahead"), xsmsAt("3"));
         },
         "send again",
         {sendEnds, sendEnds, sendEnds, sendEnds, sendEnds, sendEnds, sendEnds, sendLost, sendEnds,
          "outbox-check / load settling", sendEnds}},
        {"log-in made again for a send",
         [&](Rig& r) {
             express(r);
             r.sendOne();
             // The waiting send goes out again as soon as it can: directly after an express
             // landing, but after a standard one just when the send form has come. Refusals are
             // counted and posted again as in a log-in the user asked for.
             r.signIn();
         },
         "log-in for send",
         {"send-form for send / post", "send again / post-once", "log-in r1 for send" + retried,
          "log-in r1 for send" + retried, "log-in r1 for send" + retried,
          "log-in r1 for send" + retried, "log-in r1 for send" + retried,
          "log-in r1 for send" + retried, "log-in r1 for send" + retried, sendLost, sendLost}},
        {"send form for a send made again",
         [&](Rig& r) {
             standard(r);
             r.sendOne();
             r.signIn();
             // Both the send and the session hang on this form. A page that is not the form loses
             // the two together, so these cells hold sendLost where the plain form after a log-in
             // has formLost.
             r.browser.complete(QStringLiteral("go ahead"), contactsAt("3"));
         },
         "send-form for send",
         {sendLost, sendLost, sendLost, "send again / post-once", sendLost, sendLost, sendLost,
          sendLost, sendLost, sendLost, sendLost}},
        {"outbox read for a lost reply",
         [&](Rig& r) {
             express(r);
             r.sendOne();
             // Whatever comes in answer to the outbox request settles the send, even a failure, so
             // one text is repeated for the 11 pages. The cells do not show the outcome, which may
             // be sent, failed or unsure; the outbox tests look at that.
             r.browser.fail(failedLoad(PageLoad::Error::Network));
         },
         "outbox-check", QStringList(11, "express-page after settling / history load sendEnded")},
        {"express page after settling",
         [&](Rig& r) {
             express(r);
             r.sendOne();
             r.browser.fail(failedLoad(PageLoad::Error::Network));
             // The send has been settled by now and just the way back to the express page is left.
             // A page of whatever kind, a failed load included, makes the connection ready, so a
             // settled send does not block the next one.
             r.browser.complete(QStringLiteral("nothing"));
         },
         "express-page after settling", QStringList(11, "ready / ready")},
        {"inbox",
         [&](Rig& r) {
             express(r);
             // The mailbox text is passed on as it comes, even from an error page or one that
             // belongs elsewhere. The sign-in page is the exception, as it leads to a new log-in
             // with the view waiting behind it.
             r.connection.openMailbox(MailboxKind::Inbox);
         },
         "mailbox inbox",
         {viewed, viewed, viewed, viewed, viewed, viewed, viewed, "log-in for mailbox / post",
          viewed, viewed, viewed}},
        {"inbox asked again after a new log-in",
         [&](Rig& r) {
             express(r);
             r.connection.openMailbox(MailboxKind::Inbox);
             r.signIn();
             // The view has been asked for a second time here, so another sign-in page ends the
             // session. Nothing is recorded, since a view leaves no trace in the history.
             r.browser.complete(QStringLiteral("go ahead"), xsmsAt("3"));
         },
         "mailbox inbox again",
         {viewed, viewed, viewed, viewed, viewed, viewed, viewed, formLost, viewed, viewed,
          viewed}},
        {"log-in made again for the inbox",
         [&](Rig& r) {
             express(r);
             r.connection.openMailbox(MailboxKind::Inbox);
             // Unlike a send, a view needs no send form: the standard landing leads to the mailbox
             // just as directly as the express one, and no priming post is made.
             r.signIn();
         },
         "log-in for mailbox",
         {"mailbox inbox again / load", "mailbox inbox again / load",
          "log-in r1 for mailbox" + retried, "log-in r1 for mailbox" + retried,
          "log-in r1 for mailbox" + retried, "log-in r1 for mailbox" + retried,
          "log-in r1 for mailbox" + retried, "log-in r1 for mailbox" + retried,
          "log-in r1 for mailbox" + retried, formLost, formLost}},
        {"express page after a mailbox view",
         [&](Rig& r) {
             express(r);
             r.connection.openMailbox(MailboxKind::Inbox);
             // Here the connection waits for the express page itself. Other pages, failures
             // included, change nothing and log nothing, which is why their cells have no slash.
             // The wait ends with "message the world" or at the deadline. After a settled send, by
             // contrast, whatever page comes is enough.
             r.browser.complete(mailboxPage({}));
         },
         "express-page after mailbox",
         {"express-page after mailbox", "express-page after mailbox", "express-page after mailbox",
          "express-page after mailbox", "ready / ready", "express-page after mailbox",
          "express-page after mailbox", "express-page after mailbox", "express-page after mailbox",
          "express-page after mailbox", "express-page after mailbox"}},
    };
    const QList<Page>& pages = everyKindOfPage();
    for (const Row& row : rows) {
        // A row with too few cells would make after[p] read past its end. The check sees the
        // number of cells but not their order, and it stops the whole test, as an ASSERT returns
        // from the function.
        ASSERT_EQ(row.after.size(), pages.size()) << row.name;
        for (qsizetype p = 0; p < pages.size(); ++p) {
            SCOPED_TRACE(std::string(row.name) + ", then " + pages[p].name);
            Rig rig;
            row.reach(rig);
            ASSERT_EQ(rig.state(), row.reached);
            rig.takeLog();
            pages[p].deliverTo(rig.browser);
            const QString ev = events(rig.takeLog());
            // The slash is left out when nothing was logged, so "ready" alone and "ready / ready"
            // are different cells: the second one also had the ready signal.
            EXPECT_EQ(rig.state() + (ev.isEmpty() ? QString() : " / " + ev), row.after[p]);
        }
    }
}

// With nothing asked of the portal a page is no reply: a refresh, a script's navigation.
TEST(ConnectionSteps, APageWhenNothingIsAskedChangesNothing)
{
    struct Row {
        const char* name;
        std::function<void(Rig&)> reach;
        QString reached;
    };
    // These are the steps in which no request is out: before a log-in, ready, refused, asking for
    // credentials and halted. Each gets the same pages as the table above, including a landing and
    // a sign-in page that would mean something elsewhere.
    const Row rows[] = {
        {"before the first log-in", [](Rig&) {}, "signed-out"},
        {"ready", [](Rig& r) { r.readyIn(SendFamily::Express); }, "ready"},
        {"refused",
         [](Rig& r) {
             r.connection.start({kEmail, kPassword});
             // One refusal more than the bound, hence <= instead of <. The first three are
             // answered with another post and the fourth ends in the refused step.
             for (int i = 0; i <= Connection::kMaxLoginRetries; ++i)
                 r.browser.complete(QStringLiteral("wrong password"));
         },
         "refused"},
        {"asking for credentials",
         [](Rig& r) {
             r.connection.start({});
             r.connection.logIn();
         },
         "asking-for-credentials"},
        {"halted",
         [](Rig& r) {
             r.readyIn(SendFamily::Express);
             // The record cannot be written when the reply is judged, and that halts the
             // connection. It has to be set before the reply comes, since the record is written at
             // that point.
             r.history.historyError = records::kIoErrorAccessDenied;
             r.sendOne();
             r.browser.complete(QStringLiteral("sent to +5551234"));
         },
         "halted"},
    };
    for (const Row& row : rows) {
        for (const Page& page : everyKindOfPage()) {
            SCOPED_TRACE(std::string(row.name) + ", then " + page.name);
            Rig rig;
            row.reach(rig);
            ASSERT_EQ(rig.state(), row.reached);
            rig.takeLog();
            page.deliverTo(rig.browser);
            EXPECT_EQ(rig.takeLog(), QStringList{});
            EXPECT_EQ(rig.state(), row.reached);
        }
    }
}

TEST(ConnectionLanding, EighteenLandingAddressesSetServerAndFamily)
{
    // Nine servers, the empty suffix among them, in each of the two families. Together they are
    // the landing addresses the connection accepts, and the near misses below must stay outside of
    // them.
    const QString suffixes[] = {"5", "", "1", "2", "3", "4", "6", "7", "8"};
    for (const QString& suffix : suffixes) {
        for (const SendFamily family : {SendFamily::Standard, SendFamily::Express}) {
            const bool standard = family == SendFamily::Standard;
            const QString location = standard ? contactsAt(suffix) : xsmsAt(suffix);
            SCOPED_TRACE(location.toStdString());
            Rig rig;
            // A session on another server first, so the landing must set it.
            rig.readyIn(SendFamily::Express, suffix == QLatin1String("8") ? "1" : "8");
            // A log-in started while ready keeps the old suffix until a landing is read. As the
            // first session was on a different server, the suffix checked below can come from this
            // landing alone.
            rig.connection.logIn();
            rig.takeLog();
            rig.browser.complete(QStringLiteral("go ahead"), location);
            EXPECT_EQ(rig.connection.serverSuffix(), suffix);
            if (standard) {
                // The priming post already goes to the server just learnt from the address, before
                // the log-in has been told as accepted.
                EXPECT_EQ(rig.takeLog(),
                          QStringList{QStringLiteral("post https://www%1.portal.test/"
                                                     "sms/ssms.asp smsToNumbers=123")
                                          .arg(suffix)});
                EXPECT_EQ(rig.state(), QStringLiteral("send-form after log-in"));
                // No address is given: the send form is known by its text, while a landing needs
                // its address as well.
                rig.browser.complete(QStringLiteral("type your message."));
            }
            rig.takeLog();
            ASSERT_EQ(rig.state(), QStringLiteral("ready"));
            // The family decides where the message goes.
            rig.sendOne();
            // The body is appended after arg() has done its work, so codes such as %20 in it are
            // not taken for place markers.
            EXPECT_EQ(requestsIn(rig.takeLog()),
                      QStringList{QStringLiteral("post-once https://www%1.portal.test/sms/%2 ")
                                      .arg(suffix, standard ? "ssms.asp" : "xsms.asp") +
                                  kSendBody});
        }
    }
}

TEST(ConnectionLanding, NearMissesOfALandingAddressAreNotRecognised)
{
    // Each address differs from a landing in one respect, such as case, a query, a fragment, a
    // port, the scheme or the host, or names a server that does not exist. The comparison has to
    // be exact. A more generous one would take the session to a server nobody confirmed.
    const QString misses[] = {
        "https://WWW3.portal.test/members/contacts/contacts.asp",
        "https://www3.portal.test/members/Contacts/contacts.asp",
        "https://www3.portal.test/members/contacts/contacts.asp?x=1",
        "https://www3.portal.test/members/contacts/contacts.asp/",
        "https://www3.portal.test/sms/xsms.asp#top",
        "https://www3.portal.test/sms/xsms.aspx",
        "https://www9.portal.test/sms/xsms.asp",
        "https://www0.portal.test/sms/xsms.asp",
        "https://www10.portal.test/sms/xsms.asp",
        "http://www3.portal.test/sms/xsms.asp", // in clear, where the contract says https
        "https://www3.other.test/sms/xsms.asp",
        "https://www3.portal.test:80/sms/xsms.asp",
        "https://www3.portal.test/members/contacts/",
        " https://www3.portal.test/sms/xsms.asp",
        "",
    };
    for (const QString& location : misses) {
        SCOPED_TRACE(location.toStdString());
        Rig rig;
        rig.readyIn(SendFamily::Express, QStringLiteral("5"));
        rig.connection.logIn();
        rig.takeLog();
        // The text says the log-in was accepted while the address says nothing known. That is told
        // as a changed portal and not as a refusal, so the credentials are not posted again. A
        // text without "go ahead" would have been a refusal even on a known address.
        rig.browser.complete(QStringLiteral("go ahead"), location);
        EXPECT_EQ(rig.takeLog(), QStringList{"loginEnded portal changed at log-in"});
        EXPECT_EQ(rig.state(), QStringLiteral("signed-out"));
        // The server of the last session stays: nothing was learnt of another.
        EXPECT_EQ(rig.connection.serverSuffix(), QStringLiteral("5"));
    }
}

TEST_F(ConnectionTest, PageTextIsHeldInTheSingleByteSet)
{
    readyIn(SendFamily::Express);
    connection.openMailbox(MailboxKind::Inbox);
    // The accented letter and the euro sign belong to the set and come through. The character
    // between them does not, and it arrives as a question mark.
    browser.complete(QString::fromUtf8("caf\xc3\xa9 \xe4\xb8\xad \xe2\x82\xac"));
    EXPECT_EQ(recorder.mailboxTexts, QStringList{QString::fromUtf8("caf\xc3\xa9 ? \xe2\x82\xac")});
}

TEST_F(ConnectionTest, StartPostsTheLogInOnlyWithBothCredentials)
{
    connection.start({kEmail, kPassword});
    EXPECT_EQ(takeLog(), (QStringList{kLoginPost, "loginStarted program-start"}));
    EXPECT_EQ(state(), QStringLiteral("log-in"));

    Rig rig;
    rig.connection.start({kEmail, QString()});
    EXPECT_EQ(rig.takeLog(), QStringList{});
    EXPECT_EQ(rig.state(), QStringLiteral("signed-out"));
    // What was given is kept although nothing was posted, so a later logIn() needs to ask for the
    // missing password alone.
    EXPECT_EQ(rig.connection.credentials(), (Credentials{kEmail, QString()}));
}

TEST_F(ConnectionTest, LogInWhileReadyStartsALogInAndKeepsTheServer)
{
    readyIn(SendFamily::Express, QStringLiteral("6"));
    connection.logIn();
    // No "stop" comes first, because a ready connection has no request out. The log-in goes to the
    // host without a number although the session was on server 6.
    EXPECT_EQ(takeLog(), (QStringList{kLoginPost, "loginStarted connect"}));
    EXPECT_EQ(state(), QStringLiteral("log-in"));
    EXPECT_EQ(connection.serverSuffix(), QStringLiteral("6"));
}

TEST_F(ConnectionTest, LogInWithAMissingCredentialAsksFirstAndPostsWhateverIsThere)
{
    connection.start({kEmail, QString()});
    connection.logIn();
    // The signal carries what is known so far as email:password, so the one who answers can start
    // from it. Here the password after the colon is empty.
    EXPECT_EQ(takeLog(), QStringList{"credentialsWanted me@x.test:"});
    EXPECT_EQ(state(), QStringLiteral("asking-for-credentials"));
    // The space becomes %20 and the ampersand %26. Sent as it is, the ampersand would start a new
    // form field and cut the password short.
    connection.provideCredentials(Credentials{kEmail, QStringLiteral("p w&")});
    EXPECT_EQ(takeLog(), (QStringList{"post https://www.portal.test/session.asp "
                                      "username=me%40x.test&password=p%20w%26",
                                      "loginStarted connect"}));

    // Credentials left empty still lead to a log-in, with empty values; its refusal asks
    // for credentials again, and nothing is posted.
    Rig rig;
    rig.connection.start({});
    rig.connection.logIn();
    rig.connection.provideCredentials(std::nullopt);
    EXPECT_EQ(rig.takeLog(),
              (QStringList{"credentialsWanted :",
                           "post https://www.portal.test/session.asp username=&password=",
                           "loginStarted connect"}));
    rig.browser.complete(QStringLiteral("who are you?"));
    // The place told is missing-credentials instead of log-in, and the outcome comes before the
    // question. The step afterwards is signed-out and not asking-for-credentials, which decides
    // what provideCredentials() does next.
    EXPECT_EQ(rig.takeLog(),
              (QStringList{"loginEnded refused at missing-credentials", "credentialsWanted :"}));
    EXPECT_EQ(rig.state(), QStringLiteral("signed-out"));

    // Credentials given then are kept, yet no log-in follows until one is asked for.
    rig.connection.provideCredentials(Credentials{kEmail, kPassword});
    EXPECT_EQ(rig.takeLog(), QStringList{});
    EXPECT_EQ(rig.state(), QStringLiteral("signed-out"));
    rig.connection.logIn();
    EXPECT_EQ(rig.takeLog(), (QStringList{kLoginPost, "loginStarted connect"}));
}

TEST_F(ConnectionTest, RefusedLogInsAreRepostedOnlyUpToTheBound)
{
    connection.start({kEmail, kPassword});
    takeLog();
    // The first post came from start(). Each refusal within the bound brings one more, so with a
    // bound of three the portal sees four posts before the connection gives up.
    for (int i = 0; i < Connection::kMaxLoginRetries; ++i) {
        browser.complete(QStringLiteral("refused"));
        EXPECT_EQ(takeLog(), (QStringList{kLoginPost, "loginRetried"})) << "re-post " << i;
    }
    // The next refusal gives up; a later completion of that page is no reply.
    browser.complete(QStringLiteral("refused"));
    EXPECT_EQ(takeLog(), QStringList{"loginEnded refused at log-in"});
    EXPECT_EQ(state(), QStringLiteral("refused"));
    browser.complete(QStringLiteral("refused"));
    EXPECT_EQ(takeLog(), QStringList{});

    // A new log-in first asks for the credentials again: the ones the portal kept refusing
    // would only be refused once more. Kept as they were, they start the count afresh.
    connection.logIn();
    EXPECT_EQ(takeLog(), QStringList{"credentialsWanted me@x.test:secret"});
    // Answering with nothing means keeping the credentials. The count starts again at zero, so the
    // log below holds the new post and three repeats, which is the bound plus one.
    connection.provideCredentials(std::nullopt);
    for (int i = 0; i < Connection::kMaxLoginRetries; ++i)
        browser.complete(QStringLiteral("refused"));
    EXPECT_EQ(takeLog().count(kLoginPost), Connection::kMaxLoginRetries + 1);
    EXPECT_EQ(state(), QStringLiteral("log-in r3"));

    // A new log-in before the bound keeps the credentials as they are.
    connection.logIn();
    // The count stood at the bound, but the portal had not refused that last post yet, so the
    // credentials are not asked for. The request still out is stopped before the new one goes.
    EXPECT_EQ(takeLog(), (QStringList{"stop", kLoginPost, "loginStarted connect"}));

    // So does a log-in that ended otherwise: the refusals before it no longer count.
    browser.complete(QStringLiteral("refused"));
    browser.complete(QStringLiteral("refused"));
    // Two refusals are counted, then a text that accepts at an unknown address ends the log-in as
    // a changed portal.
    browser.complete(QStringLiteral("go ahead"), QStringLiteral("https://www.portal.test/odd"));
    EXPECT_EQ(state(), QStringLiteral("signed-out"));
    connection.logIn();
    takeLog();
    for (int i = 0; i < Connection::kMaxLoginRetries; ++i)
        browser.complete(QStringLiteral("refused"));
    // The first post was dropped with the log above, which leaves the repeats. Had the two earlier
    // refusals been carried over, the second page here would have passed the bound and ended in
    // the refused step, not at "log-in r3".
    EXPECT_EQ(takeLog().count(kLoginPost), Connection::kMaxLoginRetries);
    EXPECT_EQ(state(), QStringLiteral("log-in r3"));
}

TEST_F(ConnectionTest, ALogInThatCannotBeAnsweredEndsAtOnceWithItsOwnOutcomeAndIsNotReposted)
{
    struct Row {
        const char* name;
        PageLoad load;
        Kind kind;
    };
    // The status decides how an Http error is told: with 500 the portal could not answer, while a
    // 404 means the log-in page is not where it should be. A certificate has an outcome of its
    // own.
    const Row rows[] = {
        {"closed port", failedLoad(PageLoad::Error::Network), Kind::Unreachable},
        {"no browser", failedLoad(PageLoad::Error::BrowserMissing), Kind::Unreachable},
        {"server error", failedLoad(PageLoad::Error::Http, 500), Kind::Unreachable},
        {"untrusted certificate", failedLoad(PageLoad::Error::Certificate),
         Kind::CertificateRefused},
        {"no such page", failedLoad(PageLoad::Error::Http, 404), Kind::PortalChanged},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Rig rig;
        rig.connection.start({kEmail, kPassword});
        rig.takeLog();
        rig.browser.fail(row.load);
        // The credentials are not sent again after a load that never reached the portal.
        EXPECT_EQ(
            rig.takeLog(),
            QStringList{QStringLiteral("loginEnded %1 at log-in").arg(outcomeWord(row.kind))});
        // An ASSERT, since the lines after it read the first element.
        ASSERT_EQ(rig.recorder.logins.size(), 1);
        EXPECT_EQ(rig.recorder.logins[0].kind, row.kind);
        EXPECT_FALSE(rig.recorder.logins[0].reason.isEmpty());
        EXPECT_EQ(rig.state(), QStringLiteral("signed-out"));
    }
}

TEST_F(ConnectionTest, LogInOutcomesAreToldOnceAcceptedOrRefused)
{
    connection.start({kEmail, kPassword});
    browser.complete(QStringLiteral("go ahead"), contactsAt(QStringLiteral("3")));
    EXPECT_TRUE(recorder.logins.isEmpty()); // the send form is not up yet
    takeLog();
    browser.complete(QStringLiteral("type your message."));
    EXPECT_EQ(takeLog(), (QStringList{"loginEnded accepted at log-in", "ready logged-in"}));
    ASSERT_EQ(recorder.logins.size(), 1);
    EXPECT_EQ(recorder.logins[0], (LoginOutcome{Kind::Accepted, {}, LoginOutcome::At::LogIn}));

    recorder.logins.clear();
    connection.logIn();
    // Four refusals but one outcome: the three repeats are signalled as loginRetried, and just the
    // last refusal is told as the end of the log-in.
    for (int page = 0; page <= Connection::kMaxLoginRetries; ++page)
        browser.complete(QStringLiteral("wrong password"));
    ASSERT_EQ(recorder.logins.size(), 1);
    EXPECT_EQ(recorder.logins[0].kind, Kind::Refused);
}

TEST_F(ConnectionTest, StandardFamilyFromLogInToSecondSend)
{
    connection.start({kEmail, kPassword});
    browser.complete(QStringLiteral("go ahead"), contactsAt(QStringLiteral("2")));
    browser.complete(QStringLiteral("type your message."));
    EXPECT_TRUE(log.contains(QStringLiteral("ready logged-in")));
    takeLog();
    const std::optional<SendId> first = sendOne();
    // The wording around the number does not matter. +5551234 anywhere in the page makes it a send
    // that went.
    browser.complete(QStringLiteral("ok +5551234"));
    EXPECT_EQ(state(), QStringLiteral("send-form after send"));
    browser.complete(QStringLiteral("type your message."));
    const QString send2 = "post-once https://www2.portal.test/sms/ssms.asp " + kSendBody;
    const QString priming2 = QStringLiteral("post https://www2.portal.test/sms/ssms.asp "
                                            "smsToNumbers=123");
    // The order is part of the contract. The record is written first, then the new send form is
    // asked for, then the outcome is told, and ready waits until that form has come.
    EXPECT_EQ(takeLog(), (QStringList{send2, "sendStarted 1", kRecord + "ok", priming2,
                                      "sendEnded 1 ok record written", "ready after-send"}));
    EXPECT_EQ(state(), QStringLiteral("ready"));
    EXPECT_EQ(first, idOf(1));
    EXPECT_EQ(sendOne(), idOf(2));
    EXPECT_EQ(takeLog(), (QStringList{send2, "sendStarted 2"}));
}

// Only a message must reach the portal once at most; the log-in and the send form's
// priming may go again as the network stack pleases.
TEST_F(ConnectionTest, OnlyASendPostGoesOnce)
{
    // Passes through both families in one session chain: a standard send, the priming that follows
    // its success, a new log-in, and an express send after landing on the other page.
    readyIn(SendFamily::Standard);
    sendOne();
    browser.complete(QStringLiteral("sent to +5551234"));
    connection.logIn();
    browser.complete(QStringLiteral("go ahead"), xsmsAt(QStringLiteral("3")));
    sendOne();
    const QStringList requests = requestsIn(takeLog());
    EXPECT_EQ(requests, (QStringList{kStandardSend, kPriming3, kLoginPost, kExpressSend}));
    EXPECT_EQ(requests.filter(QRegularExpression(QStringLiteral("^post-once "))),
              (QStringList{kStandardSend, kExpressSend}));
}

TEST_F(ConnectionTest, SendPostsOnTheAccountHostOnlyWhenReady)
{
    struct Row {
        const char* name;
        std::function<void(Rig&)> reach;
        QString request; // empty: send() takes nothing
    };
    // Just the two rows with a page to send from take the message. The others cover requests under
    // way, the time before a log-in and the refused step.
    const Row rows[] = {
        {"standard send form up", [](Rig& r) { r.readyIn(SendFamily::Standard); }, kStandardSend},
        {"express page up", [](Rig& r) { r.readyIn(SendFamily::Express); }, kExpressSend},
        {"before any log-in", [](Rig&) {}, ""},
        {"logging in",
         [](Rig& r) {
             r.connection.start({kEmail, kPassword});
         },
         ""},
        {"send form asked",
         [](Rig& r) {
             r.connection.start({kEmail, kPassword});
             r.browser.complete(QStringLiteral("go ahead"), contactsAt("3"));
         },
         ""},
        {"a send under way",
         [](Rig& r) {
             r.readyIn(SendFamily::Express);
             r.sendOne();
         },
         ""},
        {"mailbox asked",
         [](Rig& r) {
             r.readyIn(SendFamily::Express);
             r.connection.openMailbox(MailboxKind::SentFolder);
         },
         ""},
        {"log-in asked for while ready",
         [](Rig& r) {
             r.readyIn(SendFamily::Express);
             r.connection.logIn();
         },
         ""},
        {"refused",
         [](Rig& r) {
             r.connection.start({kEmail, kPassword});
             for (int i = 0; i <= Connection::kMaxLoginRetries; ++i)
                 r.browser.complete(QStringLiteral("no"));
         },
         ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Rig rig;
        row.reach(rig);
        // Kept for comparison, since a send that is not taken must leave no mark: no id, no log
        // line and no change of step. It is not kept for later either.
        const QString before = rig.state();
        rig.takeLog();
        const std::optional<SendId> id = rig.sendOne();
        if (row.request.isEmpty()) {
            EXPECT_EQ(id, std::nullopt);
            EXPECT_EQ(rig.takeLog(), QStringList{});
            EXPECT_EQ(rig.state(), before);
        } else {
            EXPECT_EQ(id, idOf(1));
            EXPECT_EQ(rig.takeLog(), (QStringList{row.request, "sendStarted 1"}));
            EXPECT_EQ(rig.state(), QStringLiteral("send"));
        }
    }
}

TEST_F(ConnectionTest, TextOutsideTheSingleByteSetIsNotTaken)
{
    readyIn(SendFamily::Express);
    // Number and message are both checked before anything is posted. If either holds a character
    // outside the set, the send is turned down as a whole, so no altered text goes out.
    EXPECT_EQ(connection.send(kNumber, QString::fromUtf8("\xe4\xb8\xad")), std::nullopt);
    EXPECT_EQ(connection.send(QString::fromUtf8("555\xce\xa9"), kMessage), std::nullopt);
    EXPECT_EQ(takeLog(), QStringList{});
    EXPECT_EQ(state(), QStringLiteral("ready"));
    // Characters of the set beyond ASCII go.
    EXPECT_EQ(connection.send(kNumber, QString::fromUtf8("caf\xc3\xa9 \xe2\x82\xac")), idOf(1));
}

TEST_F(ConnectionTest, SendOutcomeIsJudgedByPlusAndTheNumber)
{
    struct Case {
        const char* name;
        QString number, message, page;
        Sent kind;
        const char* record; // "" for none
    };
    // The marker is a plus followed by the number exactly as given. Number 5551234 needs
    // "+5551234", a number that has its own plus, +4917, needs "++4917", and an empty number
    // leaves a bare plus, so "1 + 1" is enough. A refused send with an empty number or message
    // leaves no record, but one that went is recorded even then.
    const Case cases[] = {
        {"marker present", "5551234", "hi", "Message to +5551234 sent", Sent::Sent, "ok"},
        {"number without plus", "5551234", "hi", "Message to 5551234 sent", Sent::Refused,
         "failed"},
        {"marker case-sensitive", "abc", "hi", "+ABC", Sent::Refused, "failed"},
        {"empty number: any plus succeeds", "", "hi", "1 + 1", Sent::Sent, "ok"},
        {"empty number, no plus", "", "hi", "nothing", Sent::Refused, ""},
        {"empty message, no marker", "5551234", "", "nothing", Sent::Refused, ""},
        {"empty message, marker", "5551234", "", "+5551234", Sent::Sent, "ok"},
        {"leading plus needs two", "+4917", "hi", "sent to +4917", Sent::Refused, "failed"},
        {"leading plus, doubled in reply", "+4917", "hi", "sent to ++4917", Sent::Sent, "ok"},
    };
    for (const SendFamily family : {SendFamily::Standard, SendFamily::Express}) {
        for (const Case& c : cases) {
            const bool standard = family == SendFamily::Standard;
            SCOPED_TRACE(std::string(c.name) + (standard ? " (standard)" : " (express)"));
            Rig rig;
            rig.readyIn(family);
            ASSERT_EQ(rig.connection.send(c.number, c.message), idOf(1));
            rig.takeLog();
            rig.browser.complete(c.page);
            const QStringList calls = rig.takeLog();
            const QString record = QString::fromLatin1(c.record);
            ASSERT_EQ(rig.recorder.sends.size(), 1);
            const SendReport& report = rig.recorder.sends[0];
            EXPECT_EQ(report.kind, c.kind);
            if (record.isEmpty()) {
                EXPECT_TRUE(calls.filter(QStringLiteral("history")).isEmpty());
                EXPECT_EQ(report.record, Record::None);
            } else {
                ASSERT_FALSE(calls.isEmpty());
                // The record is the first thing to follow the reply, ahead of the request for a
                // new send form and of the signals.
                EXPECT_EQ(calls.first(),
                          QStringLiteral("history %1|%2|%3").arg(c.number, c.message, record));
                EXPECT_EQ(report.record, Record::Written);
            }
            // Settled marks an outcome read from the outbox. These were judged from the reply
            // itself.
            EXPECT_FALSE(report.settled);
            // Just a standard send that went needs a new form. A refused one is ready again with
            // the form it had, and the express page needs none.
            EXPECT_EQ(rig.state(), c.kind == Sent::Sent && standard
                                       ? QStringLiteral("send-form after send")
                                       : QStringLiteral("ready"));
        }
    }
}

// Every report names its send by the id send() returned and carries what was posted.
TEST_F(ConnectionTest, EveryReportCarriesItsIdAndWhatWasPosted)
{
    readyIn(SendFamily::Express);
    // Holds a plus, a space and an ampersand, which the posted form has to encode. The report and
    // the record must still carry the text as it was given.
    const QString number = QStringLiteral("+44 20&1");
    const QString message = QString::fromUtf8("Caf\xc3\xa9 at 8? \xe2\x82\xac 5 & more");
    const std::optional<SendId> first = connection.send(number, message);
    // The number brings its own plus, so the page ends up with two, which is what the marker for
    // such a number asks for.
    browser.complete(QStringLiteral("sent to +") + number);
    const std::optional<SendId> second = sendOne();
    browser.complete(QStringLiteral("Not today."), xsmsAt("3"), QStringLiteral("Not today."));
    const std::optional<SendId> third = sendOne();
    browser.fail(failedLoad(PageLoad::Error::Network));
    // The second send had the same number and message and was recorded as failed. Failed records
    // do not count as gone, so one listing in the outbox is more than the history accounts for,
    // and the third send is settled as sent.
    browser.complete(mailboxPage({"To +5551234", "See you at 8"}));

    ASSERT_TRUE(first && second && third);
    EXPECT_NE(*first, *second);
    EXPECT_NE(*second, *third);
    ASSERT_EQ(recorder.sends.size(), 3);
    const std::optional<SendId> ids[] = {first, second, third};
    const QString numbers[] = {number, kNumber, kNumber};
    const QString messages[] = {message, kMessage, kMessage};
    const Sent kinds[] = {Sent::Sent, Sent::Refused, Sent::Sent};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const SendReport& report = recorder.sends[i];
        EXPECT_EQ(report.id, ids[i]);
        EXPECT_EQ(report.number, numbers[i]);
        EXPECT_EQ(report.message, messages[i]);
        EXPECT_EQ(report.kind, kinds[i]);
        EXPECT_EQ(report.record, Record::Written);
        EXPECT_TRUE(report.time.isValid());
    }
    EXPECT_EQ(recorder.sends[1].reason, QStringLiteral("Not today."));
    EXPECT_TRUE(recorder.sends[2].settled);
    EXPECT_TRUE(log.contains(QStringLiteral("history %1|%2|ok").arg(number, message)));
}

TEST_F(ConnectionTest, TheRecordIsWrittenBeforeTheOutcomeIsTold)
{
    readyIn(SendFamily::Express);
    QStringList seenAtEnd;
    // Copies the log at the moment of the signal. The signal's own line is already in it, so the
    // last two lines show what came directly before the outcome was told.
    recorder.onSignal = [&](const QString& line) {
        if (line.startsWith(QStringLiteral("sendEnded")))
            seenAtEnd = log;
    };
    sendOne();
    browser.complete(QStringLiteral("sent to +5551234"));
    ASSERT_FALSE(seenAtEnd.isEmpty());
    EXPECT_EQ(seenAtEnd.mid(seenAtEnd.size() - 2),
              (QStringList{kRecord + "ok", "sendEnded 1 ok record written"}));
}

// This case pinned the old fault: every completion while the reply was awaited was judged
// again, four records for one send. Now only the reply to the send is judged.
TEST_F(ConnectionTest, ACompletionAfterTheReplyWasJudgedChangesNoRecord)
{
    readyIn(SendFamily::Express);
    sendOne();
    // Without the marker the first page is judged as a refusal at once. The later page that does
    // hold +5551234 no longer changes that.
    browser.complete(QStringLiteral("frame one"), xsmsAt("3"));
    EXPECT_EQ(takeLog().filter(QStringLiteral("history")), QStringList{kRecord + "failed"});
    // The reply page refreshing, or a script loading another, is no reply.
    browser.complete(QStringLiteral("frame two"), xsmsAt("3"));
    browser.complete(QStringLiteral("+5551234"), xsmsAt("3"));
    EXPECT_EQ(takeLog(), QStringList{});
    EXPECT_EQ(recorder.sends.size(), 1);
    EXPECT_EQ(state(), QStringLiteral("ready"));

    // Nor after a send that went: its refreshed page is not judged a second time.
    sendOne();
    browser.complete(QStringLiteral("+5551234"), xsmsAt("3"));
    browser.complete(QStringLiteral("+5551234"), xsmsAt("3"));
    EXPECT_EQ(takeLog().filter(QStringLiteral("history")), QStringList{kRecord + "ok"});
    EXPECT_EQ(recorder.sends.size(), 2);
}

// The history could not be written: the outcome is told with the error, and nothing more
// goes to the portal until a new log-in.
TEST_F(ConnectionTest, AHistoryErrorHaltsTheConnection)
{
    for (const SendFamily family : {SendFamily::Standard, SendFamily::Express}) {
        SCOPED_TRACE(family == SendFamily::Standard ? "standard" : "express");
        Rig rig;
        rig.readyIn(family);
        rig.history.historyError = records::kIoErrorAccessDenied;
        rig.sendOne();
        rig.takeLog();
        // The error has to come back inside the report. An exception leaving the page handler
        // would run into the browser that delivered the page.
        EXPECT_NO_THROW(rig.browser.complete(QStringLiteral("+5551234")));
        // In the standard family a send that went would ask for the send form next. No such post
        // appears here: the failed record halts the connection before it.
        EXPECT_EQ(rig.takeLog(), QStringList{"sendEnded 1 ok record failed"});
        ASSERT_EQ(rig.recorder.sends.size(), 1);
        EXPECT_EQ(rig.recorder.sends[0].kind, Sent::Sent);
        EXPECT_EQ(rig.recorder.sends[0].record, Record::Failed);
        EXPECT_EQ(rig.recorder.sends[0].recordError,
                  records::ioErrorText(records::kIoErrorAccessDenied));
        EXPECT_EQ(rig.state(), QStringLiteral("halted"));

        // Nothing more goes out, whatever is asked.
        EXPECT_EQ(rig.sendOne(), std::nullopt);
        EXPECT_FALSE(rig.connection.openMailbox(MailboxKind::SentFolder));
        rig.browser.complete(QStringLiteral("type your message."));
        EXPECT_EQ(rig.takeLog(), QStringList{});

        // A new log-in is the way on.
        rig.history.historyError.reset();
        rig.connection.logIn();
        rig.land(family);
        EXPECT_EQ(rig.state(), QStringLiteral("ready"));
        // The attempt made while halted was not taken and used up no id, so this is the second
        // send.
        EXPECT_EQ(rig.sendOne(), idOf(2));
    }

    // A lost reply settled by the outbox halts as well, before the express page is asked.
    history.historyError = records::kIoErrorDiskFull;
    readyIn(SendFamily::Express);
    sendOne();
    browser.fail(failedLoad(PageLoad::Error::Network));
    takeLog();
    // The frame without messages, together with a history that holds no such message, settles the
    // send as failed. No load of the express page follows, as the record failed first.
    browser.complete(mailboxPage({}));
    EXPECT_EQ(takeLog(), QStringList{"sendEnded 1 failed record failed"});
    EXPECT_EQ(state(), QStringLiteral("halted"));
}

// A new log-in abandons the send under way: its outcome cannot be read any more, so it is
// told, and recorded, as unsure before the log-in starts.
TEST_F(ConnectionTest, LogInDuringASendTellsThatSendUnsureFirst)
{
    struct Row {
        const char* name;
        std::function<void(Rig&)> reach;
    };
    // The three points at which a send can be under way: its reply awaited, the outbox being read
    // for it, or a log-in made on its behalf. From each of them a new log-in gives the same lines.
    const Row rows[] = {
        {"reply awaited", [](Rig&) {}},
        {"outbox read", [](Rig& r) { r.browser.fail(failedLoad(PageLoad::Error::Network)); }},
        {"log-in made again for it", [](Rig& r) { r.signIn(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Rig rig;
        rig.readyIn(SendFamily::Express);
        rig.sendOne();
        row.reach(rig);
        rig.takeLog();
        rig.connection.logIn();
        // Stopping the request comes first, so that no late page can be read as the reply while
        // the send is recorded and told. The new log-in is posted after that.
        EXPECT_EQ(rig.takeLog(),
                  (QStringList{"stop", kRecord + "unsure", "sendEnded 1 unsure record written",
                               kLoginPost, "loginStarted connect"}));
        ASSERT_EQ(rig.recorder.sends.size(), 1);
        EXPECT_EQ(rig.recorder.sends[0].kind, Sent::Unsure);
        EXPECT_EQ(rig.recorder.sends[0].id, idOf(1));
        EXPECT_EQ(rig.state(), QStringLiteral("log-in"));
        // The reply to the abandoned send, should it still come, is read as the log-in's.
        rig.browser.complete(QStringLiteral("go ahead"), xsmsAt("3"));
        EXPECT_EQ(rig.recorder.sends.size(), 1);
    }

    // A mailbox view is abandoned without a word.
    readyIn(SendFamily::Express);
    connection.openMailbox(MailboxKind::Inbox);
    takeLog();
    connection.logIn();
    EXPECT_EQ(takeLog(), (QStringList{"stop", kLoginPost, "loginStarted connect"}));
}

TEST_F(ConnectionTest, ARefusedSendTellsThePortalsReasonAndTheNextSendGoesAtOnce)
{
    readyIn(SendFamily::Express);
    sendOne();
    takeLog();
    const QString reason = QStringLiteral("The message could not be delivered to that number.");
    // The third argument is the reason as read from the page, apart from the page's full text. The
    // report must carry that reason and not the lines around it.
    browser.complete(QStringLiteral("SMS Portal\r\nYour message was not sent.\r\nUndeliverable"),
                     xsmsAt("3"), reason);
    EXPECT_EQ(takeLog(), (QStringList{kRecord + "failed", "sendEnded 1 refused record written",
                                      "ready after-send"}));
    ASSERT_EQ(recorder.sends.size(), 1);
    EXPECT_EQ(recorder.sends[0].reason, reason);

    // The next send goes out at once, without a new log-in.
    EXPECT_EQ(sendOne(), idOf(2));
    EXPECT_EQ(takeLog(), (QStringList{kExpressSend, "sendStarted 2"}));

    // A refusal page that names no reason still gets one.
    browser.complete(QStringLiteral(""), xsmsAt("3"));
    ASSERT_EQ(recorder.sends.size(), 2);
    // With nothing to quote, the connection puts in words of its own, so a listener can show the
    // reason without checking for an empty one.
    EXPECT_FALSE(recorder.sends[1].reason.isEmpty());
}

TEST_F(ConnectionTest, ALostReplyIsSettledAgainstTheOutboxBeforeAnythingIsRecorded)
{
    const QString outboxWith = mailboxPage({"To +5551234", "See you at 8", "Status: queued"});
    const QString outboxWithout = mailboxPage({"To +5550000", "Other", "Status: queued"});
    struct Row {
        const char* name;
        PageLoad lost; // how the reply was lost
        std::function<void(ScriptedBrowser&)> outbox;
        Sent kind;
        const char* record;
    };
    const PageLoad network = failedLoad(PageLoad::Error::Network);
    // An outbox that was read and lacks the message means it did not arrive. One that could not be
    // read, or a sign-in page in its place, proves nothing and gives unsure. A 502 and a stopped
    // load are settled like a network error, since the message may have reached the portal before
    // them.
    const Row rows[] = {
        {"in the outbox", network, [&](ScriptedBrowser& b) { b.complete(outboxWith); }, Sent::Sent,
         "ok"},
        {"not in the outbox", network, [&](ScriptedBrowser& b) { b.complete(outboxWithout); },
         Sent::Failed, "failed"},
        {"outbox unreadable", network, [&](ScriptedBrowser& b) { b.fail(network); }, Sent::Unsure,
         "unsure"},
        // The session ended meanwhile: the sign-in page says nothing about the message.
        {"outbox answered with the sign-in page", network,
         [&](ScriptedBrowser& b) { b.complete(kSignInText, kSignInAddress); }, Sent::Unsure,
         "unsure"},
        {"server error for the send", failedLoad(PageLoad::Error::Http, 502),
         [&](ScriptedBrowser& b) { b.complete(outboxWith); }, Sent::Sent, "ok"},
        {"send load stopped", failedLoad(PageLoad::Error::Stopped),
         [&](ScriptedBrowser& b) { b.complete(outboxWithout); }, Sent::Failed, "failed"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Rig rig;
        rig.readyIn(SendFamily::Standard);
        rig.sendOne();
        rig.takeLog();
        rig.browser.fail(row.lost);
        // The lost reply brings a look at the outbox and a signal that settling has begun. There
        // is no record and no outcome yet.
        EXPECT_EQ(rig.takeLog(), (QStringList{kOutbox3, "settling 1"}));
        EXPECT_TRUE(rig.recorder.sends.isEmpty());

        row.outbox(rig.browser);
        // The express page is asked for after the record is written and before the outcome is
        // told, the same order as with the send form in the standard family.
        EXPECT_EQ(rig.takeLog(),
                  (QStringList{
                      kRecord + row.record, kSwitch3,
                      QStringLiteral("sendEnded 1 %1 record written").arg(outcomeWord(row.kind))}));
        ASSERT_EQ(rig.recorder.sends.size(), 1);
        EXPECT_EQ(rig.recorder.sends[0].kind, row.kind);
        EXPECT_TRUE(rig.recorder.sends[0].settled);

        // The express page comes back and the next message may go, in the express family.
        rig.browser.complete(QStringLiteral("message the world"));
        EXPECT_EQ(rig.takeLog(), QStringList{"ready after-send"});
        EXPECT_EQ(rig.state(), QStringLiteral("ready"));
        rig.sendOne();
        // The session began in the standard family. Reading the outbox has moved it to the express
        // page, so the next message goes to xsms.asp.
        EXPECT_EQ(requestsIn(rig.takeLog()), QStringList{kExpressSend});
    }
}

// The outbox lists the same message sent earlier too (a daily reminder): only more of it
// there than the history holds as gone (or perhaps gone) settles a lost reply as sent. As
// many or fewer is unsure, never failed, so nothing posts it again; without a history, or
// with one that cannot be read, a message in the outbox cannot be told from its twin. (Once
// an earlier twin in the outbox settled a lost message "ok" though it never arrived.)
TEST_F(ConnectionTest, AnIdenticalEarlierMessageInTheOutboxNeverSettlesALostOneAsSent)
{
    const QStringList twin = {"To +5551234", "See you at 8", "Status: delivered"};
    const QStringList other = {"To +5550000", "Other", "Status: delivered"};
    using Planted = QList<RecordingHistory::Record>;
    const RecordingHistory::Record sentBefore{kNumber, kMessage, "ok"};
    struct Row {
        const char* name;
        Planted history;
        int inOutbox; // how many times the outbox lists the message
        Sent kind;
        const char* record;
        // False stands for a history that is not kept. The fake still accepts the new record then,
        // and the log shows it as written.
        bool kept = true;
        std::optional<int> readError = std::nullopt;
    };
    // The listings are weighed against the records marked ok or unsure for the same number and
    // message. Two listings against one record leave one over, so the send went. Two against two
    // leave none, so it is unsure. No listing and no such record means failed. A failed record or
    // another number does not count. An unreadable history gives unsure even when nothing is
    // listed, while one that is not kept still allows failed.
    const Row rows[] = {
        {"sent before, listed once", {sentBefore}, 1, Sent::Unsure, "unsure"},
        {"sent before, listed twice", {sentBefore}, 2, Sent::Sent, "ok"},
        {"sent twice before, listed twice", {sentBefore, sentBefore}, 2, Sent::Unsure, "unsure"},
        // The folder lists only its latest messages: this one may have gone all the same.
        {"sent before, not listed", {sentBefore}, 0, Sent::Unsure, "unsure"},
        {"unsure before, listed once", {{kNumber, kMessage, "unsure"}}, 1, Sent::Unsure, "unsure"},
        {"failed before, listed once", {{kNumber, kMessage, "failed"}}, 1, Sent::Sent, "ok"},
        {"sent before to another number, listed once",
         {{"5550000", kMessage, "ok"}},
         1,
         Sent::Sent,
         "ok"},
        {"never sent, not listed", {}, 0, Sent::Failed, "failed"},
        {"no history, listed once", {}, 1, Sent::Unsure, "unsure", false},
        {"no history, not listed", {}, 0, Sent::Failed, "failed", false},
        // A partial last record: the history takes the next record all the same.
        {"history unreadable, listed twice",
         {sentBefore},
         2,
         Sent::Unsure,
         "unsure",
         true,
         records::kIoErrorReadBeyondEnd},
        {"history unreadable, not listed",
         {},
         0,
         Sent::Unsure,
         "unsure",
         true,
         records::kIoErrorReadBeyondEnd},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Rig rig;
        rig.readyIn(SendFamily::Express);
        // Planted before the send, so these stand for earlier messages. The send under test writes
        // its own record just when it is settled.
        rig.history.records = row.history;
        rig.history.kept = row.kept;
        rig.history.readError = row.readError;
        rig.sendOne();
        rig.browser.fail(failedLoad(PageLoad::Error::Network));
        rig.takeLog();
        // The other message is listed in each case, so the page is never an empty frame. The
        // copies follow it, parted by blank lines.
        QStringList body = other;
        for (int i = 0; i < row.inOutbox; ++i)
            body << QString() << twin;
        rig.browser.complete(mailboxPage(body));

        EXPECT_EQ(rig.takeLog(),
                  (QStringList{
                      kRecord + row.record, kSwitch3,
                      QStringLiteral("sendEnded 1 %1 record written").arg(outcomeWord(row.kind))}));
        ASSERT_EQ(rig.recorder.sends.size(), 1);
        EXPECT_EQ(rig.recorder.sends[0].kind, row.kind);
        EXPECT_TRUE(rig.recorder.sends[0].settled);
        // A send settled as sent needs no explanation. Failed and unsure ones have to give a
        // reason.
        EXPECT_EQ(rig.recorder.sends[0].reason.isEmpty(), row.kind == Sent::Sent);
    }

    // A message posted before the program ended, settled at its next start, is counted the
    // same way: its twin sent the day before is no proof that it went.
    Rig rig;
    rig.readyIn(SendFamily::Express);
    rig.history.records = {sentBefore};
    // Settles a message without posting it: the outbox is read for a number and text given from
    // outside. One listing against one ok record leaves nothing over, so the outcome is unsure,
    // and a record saying so is added behind the planted one.
    ASSERT_TRUE(rig.connection.settlePosted(kNumber, kMessage));
    rig.browser.complete(mailboxPage(twin));
    ASSERT_EQ(rig.recorder.sends.size(), 1);
    EXPECT_EQ(rig.recorder.sends[0].kind, Sent::Unsure);
    EXPECT_EQ(rig.history.records.last().status, QStringLiteral("unsure"));
}

// A post that never left this computer cannot be at the portal: "not sent" at once, a
// "failed" record, no look at the outbox (which cannot hold it) and the input free. Only a
// failure that may have come after the post went is settled against the outbox. (Once every
// failed load was settled: with the portal gone the outbox could not be read either, and a
// message that never left was recorded "unsure".)
TEST_F(ConnectionTest, APostThatNeverLeftIsNotSentAndOnlyOneThatMayHaveGoneIsSettled)
{
    // Builds a network failure with its error code, which failedLoad() leaves out. The code 0 in
    // the table stands for a browser that told none.
    const auto network = [](int code, const char* name) {
        return PageLoad{PageLoad::Error::Network, 0, QString::fromLatin1(name), code};
    };
    struct Row {
        PageLoad load;
        bool neverLeft;
    };
    // The first group fails while the connection is still being set up, through name lookup,
    // proxy, handshake or certificate, or because the load was blocked, so the form cannot have
    // been handed over. The second group can also strike after that. A general time-out belongs
    // there, unlike a connection time-out, and so does a failure without a code, since nothing
    // shows that the post stayed here.
    const Row rows[] = {
        {network(-102, "net::ERR_CONNECTION_REFUSED"), true},
        {network(-130, "net::ERR_PROXY_CONNECTION_FAILED"), true},
        {network(-111, "net::ERR_TUNNEL_CONNECTION_FAILED"), true},
        {network(-105, "net::ERR_NAME_NOT_RESOLVED"), true},
        {network(-118, "net::ERR_CONNECTION_TIMED_OUT"), true},
        {network(-113, "net::ERR_SSL_VERSION_OR_CIPHER_MISMATCH"), true},
        {PageLoad{PageLoad::Error::Certificate, 0,
                  QStringLiteral("net::ERR_CERT_AUTHORITY_INVALID"), -202},
         true},
        {PageLoad{PageLoad::Error::Blocked, 0, QStringLiteral("blocked")}, true},
        {network(-101, "net::ERR_CONNECTION_RESET"), false},
        {network(-100, "net::ERR_CONNECTION_CLOSED"), false},
        {network(-324, "net::ERR_EMPTY_RESPONSE"), false},
        {network(-7, "net::ERR_TIMED_OUT"), false},
        {network(-107, "net::ERR_SSL_PROTOCOL_ERROR"), false},
        {network(0, "no code told"), false},
        {PageLoad{PageLoad::Error::Http, 502, QStringLiteral("HTTP 502")}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.load.errorText.toStdString());
        // Checks the classification by itself first, so a failure shows whether the judgement or
        // the connection's use of it went wrong.
        EXPECT_EQ(requestReach(row.load) == RequestReach::NeverLeft, row.neverLeft);
        Rig rig;
        rig.readyIn(SendFamily::Express);
        rig.sendOne();
        rig.takeLog();
        rig.browser.fail(row.load);
        if (!row.neverLeft) {
            EXPECT_EQ(rig.takeLog(), (QStringList{kOutbox3, "settling 1"}));
            // How such a send is settled is covered by the outbox tests, so the row ends once the
            // outbox has been asked for.
            continue;
        }
        EXPECT_EQ(rig.takeLog(),
                  (QStringList{kRecord + "failed", "sendEnded 1 not sent record written",
                               "ready after-send"}));
        ASSERT_EQ(rig.recorder.sends.size(), 1);
        const SendReport& report = rig.recorder.sends[0];
        EXPECT_EQ(report.kind, Sent::NotSent);
        EXPECT_FALSE(report.settled);
        // The browser's error text is quoted in brackets within the sentence, which keeps the
        // technical cause visible in the report.
        EXPECT_TRUE(report.reason.contains(
            QStringLiteral("; the message was not sent (%1).").arg(row.load.errorText)))
            << report.reason.toStdString();
        // Certificate and blocked loads say something else before the semicolon, as the portal was
        // not out of reach in their case.
        if (row.load.error == PageLoad::Error::Network) {
            EXPECT_TRUE(report.reason.startsWith(QStringLiteral("Portal unreachable;")))
                << report.reason.toStdString();
        }
        // The input is free: the next message goes at once.
        EXPECT_EQ(rig.state(), QStringLiteral("ready"));
        rig.sendOne();
        EXPECT_EQ(requestsIn(rig.takeLog()), QStringList{kExpressSend});
    }
}

TEST_F(ConnectionTest, EveryStepEndsAtItsDeadline)
{
    const std::chrono::milliseconds shortly(20);

    // A log-in that is never answered.
    connection.setRequestTimeout(shortly);
    connection.start({kEmail, kPassword});
    takeLog();
    // qWaitFor() runs the event loop, without which the timer behind the deadline would not fire.
    // It returns once the condition holds, so the 2000 ms are an upper limit and not the usual
    // wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return recorder.logins.size() == 1; }, 2000));
    EXPECT_EQ(recorder.logins[0].kind, Kind::TimedOut);
    EXPECT_EQ(takeLog(), (QStringList{"stop", "loginEnded timed out at log-in"}));
    EXPECT_EQ(state(), QStringLiteral("signed-out"));

    // A send whose reply never comes, and whose outbox never comes either: unsure. The
    // express page does not come either: the next message may go all the same.
    {
        Rig rig;
        rig.readyIn(SendFamily::Express);
        // Shortened after the log-in, so the time it took to get ready plays no part.
        rig.connection.setRequestTimeout(shortly);
        rig.sendOne();
        EXPECT_TRUE(QTest::qWaitFor([&] { return rig.state() == QLatin1String("ready"); }, 2000));
        const QStringList calls = rig.takeLog();
        // Three deadlines in a row, each showing as a "stop": for the reply, for the outbox and
        // for the express page. At 20 ms each they take about 60 ms. The send is told unsure after
        // the second, and the third still frees the input.
        EXPECT_EQ(calls,
                  (QStringList{kExpressSend, "sendStarted 1", "stop", kOutbox3, "settling 1",
                               "stop", kRecord + "unsure", kSwitch3,
                               "sendEnded 1 unsure record written", "stop", "ready after-send"}));
        // Nothing is ever posted a second time.
        EXPECT_EQ(calls.filter(QStringLiteral("post")).size(), 1);
    }

    // A mailbox page that never comes: the family it came from takes the next message.
    {
        Rig rig;
        rig.readyIn(SendFamily::Standard);
        rig.connection.setRequestTimeout(shortly);
        rig.connection.openMailbox(MailboxKind::Inbox);
        rig.takeLog();
        EXPECT_TRUE(QTest::qWaitFor([&] { return rig.state() == QLatin1String("ready"); }, 2000));
        // A view that timed out asks for no express page. The standard send form is still what the
        // connection counts on, and the next message goes to ssms.asp.
        EXPECT_EQ(rig.takeLog(), (QStringList{"stop", "ready mailbox-timed-out"}));
        rig.sendOne();
        EXPECT_EQ(requestsIn(rig.takeLog()), QStringList{kStandardSend});
    }

    // The send form after a log-in, and the express page after a mailbox view.
    {
        Rig rig;
        rig.connection.setRequestTimeout(shortly);
        rig.connection.start({kEmail, kPassword});
        rig.browser.complete(QStringLiteral("go ahead"), contactsAt("3"));
        rig.takeLog();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !rig.recorder.logins.isEmpty(); }, 2000));
        // Waiting for the send form is still part of the log-in, so its deadline is told as the
        // log-in timing out.
        EXPECT_EQ(rig.takeLog(), (QStringList{"stop", "loginEnded timed out at log-in"}));
        EXPECT_EQ(rig.state(), QStringLiteral("signed-out"));
    }
    {
        Rig rig;
        rig.readyIn(SendFamily::Express);
        rig.connection.setRequestTimeout(shortly);
        rig.connection.openMailbox(MailboxKind::Inbox);
        rig.browser.complete(mailboxPage({}));
        rig.takeLog();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !rig.recorder.logins.isEmpty(); }, 2000));
        // Without the express page after a view there is nothing to send from, and the session is
        // given up. The same deadline after a settled send ends in ready instead.
        EXPECT_EQ(rig.takeLog(), (QStringList{"stop", "loginEnded timed out at log-in"}));
        EXPECT_EQ(rig.state(), QStringLiteral("signed-out"));
    }
}

TEST_F(ConnectionTest, ALogInMadeAgainThatIsNeverAnsweredEndsAtItsDeadline)
{
    readyIn(SendFamily::Express);
    // Set before the send, so the log-in that follows the sign-in page runs under the short
    // deadline as well.
    connection.setRequestTimeout(std::chrono::milliseconds(20));
    sendOne();
    signIn();
    EXPECT_TRUE(QTest::qWaitFor([&] { return recorder.logins.size() == 1; }, 2000));
    EXPECT_EQ(recorder.logins[0].kind, Kind::TimedOut);
    ASSERT_EQ(recorder.sends.size(), 1);
    // The sign-in page came in place of a reply, so the send is told as refused and not as unsure,
    // although it is the log-in that timed out.
    EXPECT_EQ(recorder.sends[0].kind, Sent::Refused);
    const QStringList calls = takeLog();
    EXPECT_EQ(calls.filter(QStringLiteral("history ")), QStringList{kRecord + "failed"});
    // The outbox is not asked: the message was never taken.
    EXPECT_TRUE(calls.filter(QStringLiteral("outbox.asp")).isEmpty());
    // The send is told before the log-in's end.
    EXPECT_LT(calls.indexOf(QRegularExpression(QStringLiteral("sendEnded .*"))),
              calls.indexOf(QRegularExpression(QStringLiteral("loginEnded .*"))));
}

TEST_F(ConnectionTest, AnEndedSessionIsLoggedIntoAgainAndTheRequestMadeAgainOnce)
{
    struct Shown {
        QString text;
        QString location;
    };
    const Shown signIn{kSignInText, kSignInAddress};
    const Shown expressLanding{"go ahead", xsmsAt("3")};
    // Carries neither the accepting text nor a landing address, so it counts as a refusal of the
    // new log-in.
    const Shown refusedLogIn{"wrong password", "https://www.portal.test/session.asp"};
    struct Row {
        const char* name;
        SendFamily family;
        bool inboxView; // an inbox view instead of a send
        QList<Shown> pages;
        // For the standard send this gives five: the send, the log-in, the priming, the send
        // again, and the priming that follows its success. The inbox view has no priming, as it
        // needs no send form, and ends with the switch to the express page.
        QStringList requests; // every post and load, in order
        QStringList records;
        QList<Sent> sends;
        // Empty when the new log-in works: it was made for a request, so its success is not told.
        // Its failure is, because the session is gone.
        QList<Kind> logins;
        QString after;
    };
    // The pages are delivered in turn, each answering the request before it. In the refused row
    // three refusals are posted again and the fourth ends it, which makes four log-in posts and
    // the refused step. A second sign-in page is also told as a refusal but leaves signed-out. The
    // mid(5) takes "load " off the constant to leave its address.
    const Row rows[] = {
        {"express send",
         SendFamily::Express,
         false,
         {signIn, expressLanding, {"sent to +5551234", xsmsAt("3")}},
         {kExpressSend, kLoginPost, kExpressSend},
         {kRecord + "ok"},
         {Sent::Sent},
         {},
         "ready"},
        {"standard send: the send form first",
         SendFamily::Standard,
         false,
         {signIn,
          {"go ahead", contactsAt("3")},
          {"type your message.", ssmsAt("3")},
          {"sent to +5551234", ssmsAt("3")}},
         {kStandardSend, kLoginPost, kPriming3, kStandardSend, kPriming3},
         {kRecord + "ok"},
         {Sent::Sent},
         {},
         "send-form after send"},
        {"inbox view",
         SendFamily::Standard,
         true,
         {signIn, {"go ahead", contactsAt("3")}, {mailboxPage({"hi"}), kInbox3.mid(5)}},
         {kInbox3, kLoginPost, kInbox3, kSwitch3},
         {},
         {},
         {},
         "express-page after mailbox"},
        {"a second sign-in page is a refused log-in",
         SendFamily::Express,
         false,
         {signIn, expressLanding, signIn},
         {kExpressSend, kLoginPost, kExpressSend},
         {kRecord + "failed"},
         {Sent::Refused},
         {Kind::Refused},
         "signed-out"},
        {"a second sign-in page for an inbox view",
         SendFamily::Express,
         true,
         {signIn, expressLanding, signIn},
         {kInbox3, kLoginPost, kInbox3},
         {},
         {},
         {Kind::Refused},
         "signed-out"},
        {"the new log-in refused until the bound",
         SendFamily::Express,
         false,
         {signIn, refusedLogIn, refusedLogIn, refusedLogIn, refusedLogIn},
         {kExpressSend, kLoginPost, kLoginPost, kLoginPost, kLoginPost},
         {kRecord + "failed"},
         {Sent::Refused},
         {Kind::Refused},
         "refused"},
        {"a refusal on the send page is judged as it reads",
         SendFamily::Express,
         false,
         {{"Please sign in to send.", xsmsAt("3")}},
         {kExpressSend},
         {kRecord + "failed"},
         {Sent::Refused},
         {},
         "ready"},
        {"a sign-in page on another host is judged as it reads",
         SendFamily::Express,
         false,
         {{kSignInText, "https://www.elsewhere.test/login.asp"}},
         {kExpressSend},
         {kRecord + "failed"},
         {Sent::Refused},
         {},
         "ready"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Rig rig;
        rig.readyIn(row.family);
        if (row.inboxView)
            EXPECT_TRUE(rig.connection.openMailbox(MailboxKind::Inbox));
        else
            rig.sendOne();
        for (const Shown& page : row.pages)
            rig.browser.complete(page.text, page.location);
        const QStringList calls = rig.takeLog();
        // Compared as a whole list, so a request made once too often fails the row just as a
        // missing one does.
        EXPECT_EQ(requestsIn(calls), row.requests);
        EXPECT_EQ(calls.filter(QStringLiteral("history ")), row.records);
        QList<Sent> sends;
        for (const SendReport& report : rig.recorder.sends)
            sends << report.kind;
        EXPECT_EQ(sends, row.sends);
        QList<Kind> logins;
        for (const LoginOutcome& outcome : rig.recorder.logins)
            logins << outcome.kind;
        EXPECT_EQ(logins, row.logins);
        // A log-in made for a request is not told as one of the user's.
        EXPECT_TRUE(calls.filter(QStringLiteral("loginStarted")).isEmpty());
        EXPECT_EQ(rig.state(), row.after);
    }
}

TEST(ConnectionSignIn, TheSignInPageIsTheContractsMarkerWhereItNamesOne)
{
    // Rig builds its connection with the default contract, so this test puts the parts together by
    // hand and passes its own. With signedOut set, the marker in the text takes over from the
    // address.
    PortalContract contract;
    contract.signedOut = QStringLiteral("Session over");
    CallLog log;
    ScriptedBrowser browser{log};
    RecordingHistory history{log};
    Connection marked{browser, history, kDomain, contract};
    marked.start({kEmail, kPassword});
    browser.complete(QStringLiteral("go ahead"), xsmsAt(QStringLiteral("3")));
    marked.send(kNumber, kMessage);
    // The marker on the send page itself; the address says nothing.
    browser.complete(QStringLiteral("Session over. Sign in."), xsmsAt(QStringLiteral("3")));
    EXPECT_EQ(requestsIn(log).last(), kLoginPost);
    browser.complete(QStringLiteral("go ahead"), xsmsAt(QStringLiteral("3")));
    // Finishes the send that was made again, so the connection is ready for the next one.
    browser.complete(QStringLiteral("+5551234"), xsmsAt(QStringLiteral("3")));
    log.clear();
    // A sign-in address without the marker is a reply like any other.
    marked.send(kNumber, kMessage);
    // The page that ends a session under the default contract lacks the marker here. It is judged
    // as a reply without +5551234 and recorded as failed, and no log-in follows.
    browser.complete(kSignInText, kSignInAddress);
    EXPECT_EQ(log.filter(QStringLiteral("history ")), QStringList{kRecord + "failed"});
}

TEST_F(ConnectionTest, MailboxRequestsAndWhenTheyMayBeMade)
{
    readyIn(SendFamily::Standard, QStringLiteral("7"));
    EXPECT_TRUE(connection.openMailbox(MailboxKind::Inbox));
    EXPECT_EQ(takeLog(), QStringList{"load https://www7.portal.test/sms/inbox.asp"});
    EXPECT_EQ(state(), QStringLiteral("mailbox inbox"));
    // One at a time.
    EXPECT_FALSE(connection.openMailbox(MailboxKind::SentFolder));
    EXPECT_EQ(takeLog(), QStringList{});

    // While the express page after a view is awaited, another view may be asked for.
    browser.complete(mailboxPage({}));
    takeLog();
    // Allowed although a request is out, because that request just brings the express page back.
    // Its load is stopped, and the new view takes its place.
    EXPECT_TRUE(connection.openMailbox(MailboxKind::SentFolder));
    EXPECT_EQ(takeLog(), (QStringList{"stop", "load https://www7.portal.test/sms/outbox.asp"}));
    EXPECT_EQ(state(), QStringLiteral("mailbox outbox"));

    // Not while logging in or sending, nor without a session.
    Rig idle;
    EXPECT_FALSE(idle.connection.openMailbox(MailboxKind::Inbox));
    idle.connection.start({kEmail, kPassword});
    EXPECT_FALSE(idle.connection.openMailbox(MailboxKind::Inbox));
    // Completes the log-in started above, so the last refusal is due to the send under way and not
    // to the log-in.
    idle.land(SendFamily::Express);
    idle.sendOne();
    idle.takeLog();
    EXPECT_FALSE(idle.connection.openMailbox(MailboxKind::Inbox));
    EXPECT_EQ(idle.takeLog(), QStringList{});
}

TEST_F(ConnectionTest, MailboxViewFromTheStandardFamilyContinuesOnTheExpressPage)
{
    readyIn(SendFamily::Standard);
    connection.openMailbox(MailboxKind::SentFolder);
    takeLog();

    // The page as it stands, frame and all: cutting it to the messages is the window's.
    const QString page = mailboxPage({"From 555: hi", "", "", " ", "bye"});
    browser.complete(page);
    EXPECT_EQ(recorder.mailboxTexts, QStringList{page});
    EXPECT_EQ(takeLog(), (QStringList{kSwitch3, "mailboxArrived outbox"}));
    EXPECT_EQ(state(), QStringLiteral("express-page after mailbox"));

    browser.complete(QStringLiteral("message the world"));
    // Ready is signalled when the express page is up and not when the mailbox text arrives, since
    // a message can be sent from that page alone.
    EXPECT_EQ(takeLog(), QStringList{"ready after-mailbox"});
    EXPECT_EQ(state(), QStringLiteral("ready"));
    sendOne();
    EXPECT_EQ(requestsIn(takeLog()), QStringList{kExpressSend});
}

// Listeners answer from their slots (a window sends the queued message on ready, a relayed
// send logs in); the connection has moved on before each signal, so each answer is taken
// as if it came later.
TEST_F(ConnectionTest, AListenerMayAnswerFromInsideASignal)
{
    // A send on the first ready goes out at once.
    std::optional<SendId> queued;
    // Sends from inside the ready signal. It works because the connection is already in the ready
    // step when it signals; otherwise send() would return nothing, as it does during a log-in.
    recorder.onSignal = [&](const QString& line) {
        if (line == QLatin1String("ready logged-in"))
            queued = sendOne();
    };
    connection.start({kEmail, kPassword});
    browser.complete(QStringLiteral("go ahead"), xsmsAt(QStringLiteral("3")));
    EXPECT_EQ(queued, idOf(1));
    EXPECT_EQ(state(), QStringLiteral("send"));
    EXPECT_TRUE(log.contains(kExpressSend));

    // A page that completes while the outcome is being told is the reply to what was
    // asked before it: the standard send form after a send.
    Rig rig;
    rig.readyIn(SendFamily::Standard);
    // Delivers the send form while sendEnded is still being told. The priming post has gone out by
    // then, so the page is taken as its answer. If the request were made after the signal, this
    // page would be ignored and the connection would keep waiting for a form.
    rig.recorder.onSignal = [&](const QString& line) {
        if (line.startsWith(QStringLiteral("sendEnded")))
            rig.browser.complete(QStringLiteral("type your message."), ssmsAt("3"));
    };
    rig.sendOne();
    rig.takeLog();
    rig.browser.complete(QStringLiteral("sent to +5551234"), ssmsAt("3"));
    EXPECT_EQ(rig.takeLog(), (QStringList{kRecord + "ok", kPriming3,
                                          "sendEnded 1 ok record written", "ready after-send"}));
    EXPECT_EQ(rig.state(), QStringLiteral("ready"));

    // Credentials given at once when asked: the log-in goes with them.
    Rig asked;
    // Answers the question from inside logIn(). The connection is in the asking step before it
    // signals, so provideCredentials() posts the log-in at once and logIn() must not disturb it
    // afterwards.
    asked.recorder.onSignal = [&](const QString& line) {
        if (line.startsWith(QStringLiteral("credentialsWanted")))
            asked.connection.provideCredentials(Credentials{kEmail, kPassword});
    };
    asked.connection.logIn();
    EXPECT_EQ(asked.takeLog(),
              (QStringList{"credentialsWanted :", kLoginPost, "loginStarted connect"}));
    EXPECT_EQ(asked.state(), QStringLiteral("log-in"));
}

TEST_F(ConnectionTest, SendDuringALogInMakesNoRequestAndTheLogInEndsReady)
{
    readyIn(SendFamily::Express, QStringLiteral("4"));
    connection.logIn();
    takeLog();
    // The message is not put aside for later. Once the log-in is done the log shows the outcome
    // and ready but no post, so a caller who wants it sent has to call again.
    EXPECT_EQ(sendOne(), std::nullopt);
    EXPECT_EQ(takeLog(), QStringList{});
    EXPECT_EQ(state(), QStringLiteral("log-in"));
    browser.complete(QStringLiteral("go ahead"), xsmsAt(QStringLiteral("4")));
    EXPECT_EQ(takeLog(), (QStringList{"loginEnded accepted at log-in", "ready logged-in"}));
    EXPECT_EQ(state(), QStringLiteral("ready"));
}

} // namespace
