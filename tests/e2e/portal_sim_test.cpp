// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/event_wait.h"
#include "support/portal_sim.h"
#include "support/test_tls.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// One request on a fresh connection; everything the server sent until it closed, or
// until `timeoutMs` passed (`closed` says which).
QByteArray exchange(quint16 port, const QByteArray& request, int timeoutMs = 15000,
                    bool* closed = nullptr)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    // A failed connect gives back a marker instead of an empty answer, so a test can tell a
    // refused port from a connection closed without a byte. `closed` is not written on this path
    // and keeps the caller's value.
    if (!socket.waitForConnected(5000))
        return "<no connection>";
    socket.write(request);
    QByteArray reply;
    QElapsedTimer clock;
    clock.start();
    // The wait is cut into 200 ms slices so that both the socket's state and the clock are looked
    // at again, whatever one wait returns. A server that keeps the connection open holds this loop
    // for the whole of `timeoutMs`, which is why the usual requests ask for "Connection: close".
    while (socket.state() == QAbstractSocket::ConnectedState && clock.elapsed() < timeoutMs) {
        socket.waitForReadyRead(200);
        reply += socket.readAll();
    }
    if (closed)
        *closed = socket.state() != QAbstractSocket::ConnectedState;
    // Bytes still buffered when the loop ends belong to the answer too.
    return reply + socket.readAll();
}

// The request line carries the whole URL, as a client writes it to a proxy, so one local port can
// stand for every portal host. The Host header is cut from the same URL and cannot disagree with
// it. `body` must already be form-encoded, since Content-Length counts its bytes as given:
// "smsToNumbers=123" gives 16. An empty cookie leaves the header out, which makes a request
// without a session.
QByteArray proxyPost(const QByteArray& url, const QByteArray& body, const QByteArray& cookie = {})
{
    QByteArray request = "POST " + url +
                         " HTTP/1.1\r\nHost: " + QUrl::fromEncoded(url).host().toLatin1() +
                         "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                         QByteArray::number(body.size()) + "\r\nConnection: close\r\n";
    if (!cookie.isEmpty())
        request += "Cookie: " + cookie + "\r\n";
    return request + "\r\n" + body;
}

// The GET twin of proxyPost: the same absolute URL and Host rule, but the blank line ends the
// request, with no type, length or body.
QByteArray proxyGet(const QByteArray& url, const QByteArray& cookie = {})
{
    QByteArray request = "GET " + url +
                         " HTTP/1.1\r\nHost: " + QUrl::fromEncoded(url).host().toLatin1() +
                         "\r\nConnection: close\r\n";
    if (!cookie.isEmpty())
        request += "Cookie: " + cookie + "\r\n";
    return request + "\r\n";
}

QByteArray headerValue(const QByteArray& reply, const QByteArray& name)
{
    // The search stops at the blank line, so text in the page cannot pass for a header. The first
    // matching line wins, and a missing header reads the same as an empty one.
    for (const QByteArray& line : reply.left(reply.indexOf("\r\n\r\n")).split('\n')) {
        // Header names match without regard to case. Splitting on '\n' leaves a '\r' at the end of
        // the line, which trimmed() takes off along with the space after the colon.
        if (line.toLower().startsWith(name.toLower() + ':'))
            return line.mid(name.size() + 1).trimmed();
    }
    return {};
}

// "QVSESSION=..." from a log-in reply.
QByteArray sessionCookie(const QByteArray& reply)
{
    // The part before the first ';' is the name=value pair that a Cookie header sends back;
    // attributes such as Domain are left behind. A reply without the header gives an empty array,
    // so callers test isEmpty() to see that a log-in failed.
    return headerValue(reply, "Set-Cookie").split(';').value(0);
}

// Google Test builds a new fixture for each test, so every test here starts its own simulator;
// sessions, outboxes, faults and the log do not carry over from one to the next.
class PortalSimTest : public ::testing::Test {
protected:
    PortalSim sim{{QStringLiteral("--account"), QStringLiteral("std@mail.test:p:w+d:3:standard"),
                   QStringLiteral("--account"), QStringLiteral("exp@mail.test:x:0:express"),
                   QStringLiteral("--refuse-number"), QStringLiteral("999")}};

    QByteArray logIn(const QByteArray& body)
    {
        // Both accounts log in on the www host; the redirect in the reply then names the account's
        // own server.
        return exchange(sim.port(), proxyPost("http://www.portal.test/session.asp", body));
    }
};

TEST_F(PortalSimTest, LogInsRedirectToTheAccountsLandingWithADomainCookie)
{
    ASSERT_TRUE(sim.isRunning());
    // In a form body %40 is '@', %3A is ':' and %2B is '+'. An unescaped '+' would arrive as a
    // space and make the password wrong.
    const QByteArray standard = logIn("username=std%40mail.test&password=p%3Aw%2Bd");
    EXPECT_TRUE(standard.startsWith("HTTP/1.1 302"));
    EXPECT_EQ(headerValue(standard, "Location"),
              QByteArray("http://www3.portal.test/members/contacts/contacts.asp"));
    EXPECT_TRUE(headerValue(standard, "Set-Cookie").contains("Domain=portal.test"));

    // The address is sent partly in capitals although the account was set up in lower case: log-in
    // names match without regard to case.
    const QByteArray express = logIn("username=EXP%40mail.test&password=x");
    EXPECT_EQ(headerValue(express, "Location"), QByteArray("http://www.portal.test/sms/xsms.asp"));

    // '+' in a form body is a space, so this password is "p:w d" and wrong.
    for (const QByteArray& body : {QByteArray("username=std%40mail.test&password=p%3Aw+d"),
                                   QByteArray("username=&password="),
                                   QByteArray("username=nobody%40mail.test&password=p")}) {
        SCOPED_TRACE(body.toStdString());
        const QByteArray refused = logIn(body);
        // A failed log-in is an ordinary 200 page, so the status cannot tell it from a page that
        // worked. What marks it is that there is no redirect, no "go ahead" and no cookie.
        EXPECT_TRUE(refused.startsWith("HTTP/1.1 200"));
        EXPECT_FALSE(refused.contains("go ahead"));
        EXPECT_TRUE(headerValue(refused, "Set-Cookie").isEmpty());
    }
}

TEST_F(PortalSimTest, AccountPagesNeedTheSessionOnTheAccountsServer)
{
    const QByteArray cookie = sessionCookie(logIn("username=std%40mail.test&password=p%3Aw%2Bd"));
    ASSERT_FALSE(cookie.isEmpty());

    struct Case {
        QByteArray request;
        const char* expect;
    };
    // The order counts, because all cases share one outbox: the outbox page lists "To +1 2" since
    // the post just before it sent that message. A post without smsSig=0 is answered with the
    // form, one with it is taken as a send. Decoding shows in the numbers: "555%20%2B1" becomes
    // "555 +1" and "1+2" becomes "1 2", each with a '+' put in front on the page.
    const Case cases[] = {
        {proxyGet("http://www3.portal.test/members/contacts/contacts.asp", cookie), "go ahead"},
        {proxyPost("http://www3.portal.test/sms/ssms.asp", "smsToNumbers=123", cookie),
         "type your message."},
        {proxyGet("http://www3.portal.test/sms/xsms.asp", cookie), "message the world"},
        {proxyPost("http://www3.portal.test/sms/ssms.asp",
                   "smsSig=0&smsToNumbers=555%20%2B1&smsMessage=hi", cookie),
         "sent to +555 +1"},
        {proxyPost("http://www3.portal.test/sms/xsms.asp",
                   "smsSig=0&smsToNumbers=1+2&smsMessage=", cookie),
         "sent to +1 2"},
        {proxyGet("http://www3.portal.test/sms/outbox.asp", cookie), "To +1 2"},
        {proxyGet("http://www3.portal.test/registration/"), "Create your free account"},
        // Origin form, by Host header.
        {"GET /sms/inbox.asp HTTP/1.1\r\nHost: www3.portal.test\r\nCookie: " + cookie +
             "\r\nConnection: close\r\n\r\n",
         "Welcome to the portal."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request.left(60).toStdString());
        const QByteArray reply = exchange(sim.port(), c.request);
        EXPECT_TRUE(reply.startsWith("HTTP/1.1 200")) << reply.left(200).toStdString();
        // The text is checked as well as the status, because pages that refuse something answer
        // 200 too.
        EXPECT_TRUE(reply.contains(c.expect));
    }

    // A standard account may switch to the express send page, and it stays on its own server www3
    // when it does.
    const QByteArray switched = exchange(
        sim.port(), proxyGet("http://www3.portal.test/members/smsmode.asp?mode=xpress", cookie));
    EXPECT_EQ(headerValue(switched, "Location"),
              QByteArray("http://www3.portal.test/sms/xsms.asp"));

    // No session, another account's server, a refused number or none: no markers.
    const QByteArray refusedPages[] = {
        exchange(sim.port(), proxyGet("http://www3.portal.test/sms/inbox.asp")),
        exchange(sim.port(), proxyGet("http://www5.portal.test/sms/xsms.asp", cookie)),
        exchange(sim.port(), proxyPost("http://www3.portal.test/sms/ssms.asp",
                                       "smsSig=0&smsToNumbers=999&smsMessage=x", cookie)),
        exchange(sim.port(), proxyPost("http://www3.portal.test/sms/ssms.asp",
                                       "smsSig=0&smsToNumbers=&smsMessage=x", cookie)),
    };
    for (const QByteArray& reply : refusedPages) {
        // Markers are looked for after the head, so nothing in a header can count. The bare '+'
        // matters because a page that confirms a send shows the number with a '+' before it; a
        // page without one cannot be read as a send.
        const QByteArray body = reply.mid(reply.indexOf("\r\n\r\n"));
        for (const char* marker : {"go ahead", "type your message.", "message the world", "+"})
            EXPECT_FALSE(body.contains(marker)) << marker << "\n" << reply.toStdString();
    }
}

TEST_F(PortalSimTest, LogRecordsRawBodiesAndDecodedFieldsButNotControlRequests)
{
    logIn("username=std%40mail.test&password=p%3Aw%2Bd");
    // A page that does not exist is still logged, with its host and query split out of the
    // absolute URL and the note "not-found".
    exchange(sim.port(), proxyGet("http://www1.portal.test/nothing-here?a=b"));
    // This reads the log page itself before the entries are counted. The count below stays at 2,
    // which shows that a control request leaves no entry.
    ASSERT_FALSE(sim.control(QStringLiteral("/__sim/log")).isEmpty());

    const QList<SimRequest> requests = sim.requests();
    // A fatal check, because the lines below index into the list.
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].method, QStringLiteral("POST"));
    EXPECT_EQ(requests[0].url, QStringLiteral("http://www.portal.test/session.asp"));
    EXPECT_EQ(requests[0].body, QByteArray("username=std%40mail.test&password=p%3Aw%2Bd"));
    EXPECT_EQ(requests[0].field("username"), QByteArray("std@mail.test"));
    EXPECT_EQ(requests[0].field("password"), QByteArray("p:w+d"));
    EXPECT_EQ(requests[1].host, QStringLiteral("www1.portal.test"));
    EXPECT_EQ(requests[1].query, QStringLiteral("a=b"));
    EXPECT_EQ(requests[1].note, QStringLiteral("not-found"));

    EXPECT_TRUE(sim.reset());
    EXPECT_TRUE(sim.requests().isEmpty());
}

// A message sent before the test (from elsewhere, or before a crash) is put straight into
// one account's outbox, in the pages' single-byte set, newest last; the request log, where
// sends are counted, shows no post of it.
TEST_F(PortalSimTest, AMessagePutInAnAccountsOutboxIsListedThereButNeverLoggedAsASend)
{
    // Both accounts log in, so the test can look at the outbox that must receive the message and
    // at the one that must not.
    const QByteArray express = sessionCookie(logIn("username=exp%40mail.test&password=x"));
    const QByteArray standard = sessionCookie(logIn("username=std%40mail.test&password=p%3Aw%2Bd"));
    ASSERT_FALSE(express.isEmpty());
    ASSERT_FALSE(standard.isEmpty());
    // One real send comes first. It gives the outbox an older entry, against which the order is
    // checked, and the log its single send.
    ASSERT_TRUE(
        exchange(sim.port(), proxyPost("http://www.portal.test/sms/xsms.asp",
                                       "smsSig=0&smsToNumbers=5550000&smsMessage=first", express))
            .contains("sent to +5550000"));
    // The account is found whatever the case of its address. The text comes in as UTF-8, where
    // %C3%A9 is one accented letter, and the page below must show that letter as the single byte
    // E9.
    EXPECT_EQ(sim.control(QStringLiteral("/__sim/sent?account=EXP%40mail.test&to=5551234&"
                                         "text=Caf%C3%A9%20at%208")),
              QByteArray("ok\n"));
    // An unknown account, a missing text and a missing number are each refused, which control()
    // shows as an empty answer. None of them may add to the outbox, whose total is checked below.
    for (const char* bad : {"/__sim/sent?account=nobody%40mail.test&to=5551234&text=x",
                            "/__sim/sent?account=exp%40mail.test&to=5551234",
                            "/__sim/sent?account=exp%40mail.test&text=x"}) {
        SCOPED_TRACE(bad);
        EXPECT_TRUE(sim.control(QString::fromLatin1(bad)).isEmpty());
    }

    const QByteArray outbox =
        exchange(sim.port(), proxyGet("http://www.portal.test/sms/outbox.asp", express));
    // The two entries are matched as one run of text, which fixes their order and the gap between
    // them. The escape \xe9 ends at the space after it; a hex digit in that place would be read as
    // part of the escape.
    EXPECT_TRUE(outbox.contains("To +5550000\nfirst\nStatus: Delivered\n \n\n\n"
                                "To +5551234\nCaf\xe9 at 8\nStatus: Delivered"))
        << outbox.toStdString();
    EXPECT_TRUE(outbox.contains("2 message(s)"));
    const QByteArray other =
        exchange(sim.port(), proxyGet("http://www3.portal.test/sms/outbox.asp", standard));
    EXPECT_TRUE(other.contains("0 message(s)")) << other.toStdString();

    // The prefix "sent" also covers notes such as "sent-then-drop" but not "send-refused". The one
    // match is the real post; the message put in through the control page must not raise the
    // count.
    qsizetype sends = 0;
    for (const SimRequest& request : sim.requests())
        sends += request.note.startsWith(QStringLiteral("sent")) ? 1 : 0;
    EXPECT_EQ(sends, 1);
}

TEST_F(PortalSimTest, AFormPostWithoutTheFormContentTypeIsRefused)
{
    // The name and password are right in every case, so the Content-Type alone decides whether the
    // log-in is accepted.
    const QByteArray body = "username=std%40mail.test&password=p%3Aw%2Bd";
    const QByteArray formType = "Content-Type: application/x-www-form-urlencoded\r\n";
    struct Case {
        QByteArray header; // the Content-Type line, or none
        bool accepted;
    };
    // The media type is compared without regard to case, and a parameter such as charset after it
    // does no harm.
    const std::vector<Case> cases = {
        {formType, true},
        {"Content-Type: Application/X-WWW-Form-Urlencoded; charset=windows-1252\r\n", true},
        {{}, false},
        {"Content-Type: text/plain\r\n", false},
        {"Content-Type: multipart/form-data; boundary=x\r\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header.toStdString());
        QByteArray request = proxyPost("http://www.portal.test/session.asp", body);
        // This needs `formType` to equal, byte for byte, the line that proxyPost writes; if they
        // drift apart nothing is replaced and the refused cases are sent as proper forms. An empty
        // header takes the line out altogether.
        request.replace(formType, c.header);
        const QByteArray reply = exchange(sim.port(), request);
        EXPECT_EQ(reply.startsWith("HTTP/1.1 302"), c.accepted) << reply.left(40).toStdString();
        EXPECT_EQ(sessionCookie(reply).isEmpty(), !c.accepted);
        // The refused post is logged with a note of its own, so it cannot be mistaken for a wrong
        // password.
        EXPECT_EQ(sim.requests().last().note,
                  c.accepted ? QStringLiteral("login-ok") : QStringLiteral("not-a-form"));
    }
}

TEST(PortalSimLog, IsPrivateAndMasksThePassword)
{
    // The password is masked under whatever name the portal's layout gives its field.
    for (const QByteArray& field : {QByteArray("password"), QByteArray("secret")}) {
        SCOPED_TRACE(field.toStdString());
        // A new directory for each field name gives each run an empty log, and it is removed at
        // the end of the pass.
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString logFile = dir.filePath(QStringLiteral("requests.jsonl"));
        // Declared after `dir`, so it is destroyed before it: when an ASSERT leaves the test
        // early, the process is ended before its log directory is removed.
        QProcess sim;
        // Port 0 lets the system choose a free port, which the simulator then prints on its first
        // line. "--field password=secret" renames the form field that holds the password.
        sim.start(QStringLiteral(QV_PORTAL_SIM),
                  {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--log"), logFile,
                   QStringLiteral("--field"),
                   QStringLiteral("password=") + QString::fromLatin1(field),
                   QStringLiteral("--account"), QStringLiteral("std@mail.test:s3cr%t:3:standard")});
        ASSERT_TRUE(sim.waitForReadyRead(30000));
        const QByteArray line = sim.readLine();
        ASSERT_TRUE(line.startsWith("listening on ")) << line.toStdString();
        // "listening on " is 13 characters long, so "listening on 40123\n" leaves "40123\n", and
        // trimmed() drops the line end before the number is read.
        const auto port = static_cast<quint16>(line.mid(13).trimmed().toUInt());

        // The password comes last in this body and first in the next, so the masking is tried in
        // both places. It holds a '%', sent as %25, which makes its raw and decoded forms differ.
        exchange(port, proxyPost("http://www.portal.test/session.asp",
                                 "username=std%40mail.test&" + field + "=s3cr%25t"));
        exchange(port, proxyPost("http://www.portal.test/session.asp",
                                 field + "=wrong%20one&username=std%40mail.test"));
        // A killed process writes nothing more, so both entries must already have reached the file
        // by the time their requests were answered.
        sim.kill();
        sim.waitForFinished();

        QFile file(logFile);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray log = file.readAll();
        EXPECT_EQ(log.count("\"note\""), 2);
        EXPECT_TRUE(log.contains("std@mail.test"));
        // Each of these is a part that looks the same raw and decoded, so a single search covers
        // the body as sent and the decoded field.
        for (const char* secret : {"s3cr", "wrong"})
            EXPECT_FALSE(log.contains(secret)) << secret;
        EXPECT_EQ(log.count("*****"), 4); // the raw body and the decoded field of each
        // The owner's read and write bits are masked out and nothing may remain: no access for
        // group or others, and no execute bit. Qt reports the rights of the current user
        // separately from the owner's, hence the two pairs.
        EXPECT_EQ(file.permissions() & ~(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                         QFileDevice::ReadUser | QFileDevice::WriteUser),
                  QFileDevice::Permissions());
    }
}

// A simulator started on `logFile`, with the port it listens on; 0 when it did not start.
quint16 startLogging(QProcess& sim, const QString& logFile)
{
    // The caller owns the process and must keep it alive while it uses the port, as destroying a
    // QProcess kills what it runs.
    sim.start(QStringLiteral(QV_PORTAL_SIM),
              {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--log"), logFile,
               QStringLiteral("--account"), QStringLiteral("std@mail.test:p:3:standard")});
    if (!sim.waitForReadyRead(30000))
        return 0;
    const QByteArray line = sim.readLine();
    // The same first line as above; any other output counts as a failed start and gives 0, which
    // cannot be a listening port.
    return line.startsWith("listening on ") ? static_cast<quint16>(line.mid(13).trimmed().toUInt())
                                            : 0;
}

TEST(PortalSimLog, ARestartWithTheSameLogCarriesItOn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString logFile = dir.filePath(QStringLiteral("requests.jsonl"));
    // Both runs get the same bytes, so their two entries should have the same form.
    const QByteArray logIn =
        proxyPost("http://www.portal.test/session.asp", "username=std%40mail.test&password=p");
    // Each pass starts a process of its own on the one log file. If the second start emptied the
    // file, the count of lines at the end would be one short.
    for (const char* run : {"first", "second"}) {
        SCOPED_TRACE(run);
        QProcess sim;
        const quint16 port = startLogging(sim, logFile);
        ASSERT_NE(port, 0);
        exchange(port, logIn);
        // The control page tells this run's requests only.
        const QByteArray thisRun = exchange(
            port, "GET /__sim/log HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) +
                      "\r\nConnection: close\r\n\r\n");
        // One entry here in the second run as well, although the file then holds two: earlier
        // entries are kept in the file but are not read back into the page.
        EXPECT_EQ(thisRun.count("\"note\""), 1) << thisRun.toStdString();
        // The first run has to be gone before the next one opens the same file.
        sim.kill();
        sim.waitForFinished();
    }
    QFile file(logFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_EQ(lines.size(), 3); // two whole lines and the empty rest after the last
    // Each entry must be a whole JSON object on a line of its own, with nothing of the other run
    // mixed in.
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(lines[i].startsWith("{\"body\"") && lines[i].endsWith('}'))
            << lines[i].toStdString();
}

TEST(PortalSimLog, ALineCutByAKillIsEndedBeforeTheNextRequest)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString logFile = dir.filePath(QStringLiteral("requests.jsonl"));
    {
        // The inner block closes the file, which flushes it, before the simulator opens it.
        QFile cut(logFile);
        ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
        // Half an entry without a line end, as a kill in the middle of a write would leave it.
        cut.write("{\"method\":\"PO");
    }
    QProcess sim;
    const quint16 port = startLogging(sim, logFile);
    ASSERT_NE(port, 0);
    exchange(port, proxyPost("http://www.portal.test/session.asp",
                             "username=std%40mail.test&password=p"));
    sim.kill();
    sim.waitForFinished();
    QFile file(logFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    // The fragment, the new entry and the empty rest after the last line end. Were the new entry
    // simply appended, it would share a line with the fragment, and a reader going line by line
    // would lose both.
    ASSERT_EQ(lines.size(), 3);
    // The fragment is left as it was, neither completed nor removed.
    EXPECT_EQ(lines[0], "{\"method\":\"PO");
    EXPECT_TRUE(lines[1].contains("login-ok")) << lines[1].toStdString();
}

TEST(PortalSimCommandLine, HelpSaysHowToRestartItAlone)
{
    QProcess process;
    process.start(QStringLiteral(QV_PORTAL_SIM), {QStringLiteral("--help")});
    ASSERT_TRUE(process.waitForFinished(10000));
    // Both streams are joined, so the test does not depend on which one the help goes to.
    const QByteArray help = process.readAllStandardOutput() + process.readAllStandardError();
    // simplified() turns line breaks and runs of blanks into single spaces, so a phrase is found
    // even where the help text wraps in the middle of it.
    for (const char* words :
         {"Restarting the simulator alone", "the same", "--port", "appended to"})
        EXPECT_TRUE(help.simplified().contains(words)) << words;
}

TEST_F(PortalSimTest, FaultSwitchesTakeEffectMidRunAndCountDown)
{
    // The registration page needs no session, so a change in its answer comes from the fault and
    // not from the state of a log-in.
    const QByteArray page = proxyGet("http://www.portal.test/registration/");
    auto answersNormally = [&] {
        return exchange(sim.port(), page).contains("Create your free account");
    };
    ASSERT_TRUE(answersNormally());

    // The value is a count of requests. With drop=1 the next one is closed without a byte, and the
    // one after it is answered as usual.
    ASSERT_TRUE(sim.setFault(QStringLiteral("drop=1")));
    EXPECT_TRUE(exchange(sim.port(), page).isEmpty());
    EXPECT_TRUE(answersNormally());

    // Two answers that have bytes but do not begin as HTTP, then a normal one again.
    ASSERT_TRUE(sim.setFault(QStringLiteral("garbage=2")));
    for (int i = 0; i < 2; ++i) {
        const QByteArray reply = exchange(sim.port(), page);
        EXPECT_FALSE(reply.isEmpty());
        EXPECT_FALSE(reply.startsWith("HTTP/"));
    }
    EXPECT_TRUE(answersNormally());

    // A count of -1 does not run out; the fault stays until clear=1 takes it away.
    ASSERT_TRUE(sim.setFault(QStringLiteral("error500=-1")));
    EXPECT_TRUE(exchange(sim.port(), page).startsWith("HTTP/1.1 500"));
    EXPECT_TRUE(exchange(sim.port(), page).startsWith("HTTP/1.1 500"));
    ASSERT_TRUE(sim.setFault(QStringLiteral("clear=1")));
    EXPECT_TRUE(answersNormally());

    // The same right name and password are refused once and accepted the second time, so the
    // refusal comes from the fault.
    ASSERT_TRUE(sim.setFault(QStringLiteral("refuseLogins=1")));
    EXPECT_FALSE(logIn("username=exp%40mail.test&password=x").contains("Location"));
    EXPECT_TRUE(logIn("username=exp%40mail.test&password=x").startsWith("HTTP/1.1 302"));

    // This switch takes a path instead of a count, and the page there grows to at least 10 MiB, or
    // 10,485,760 bytes.
    ASSERT_TRUE(sim.setFault(QStringLiteral("huge=/registration/")));
    EXPECT_GE(exchange(sim.port(), page).size(), 10 * 1024 * 1024);
    // A value that is not a number is refused, and setFault reports it by returning false.
    EXPECT_FALSE(sim.setFault(QStringLiteral("drop=x")));
}

TEST_F(PortalSimTest, DelayHoldsTheAnswerBack)
{
    ASSERT_TRUE(sim.setFault(QStringLiteral("delay=1500")));
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), sim.port());
    ASSERT_TRUE(socket.waitForConnected(5000));
    socket.write(proxyGet("http://www.portal.test/registration/"));
    // 300 ms is well inside the 1500 ms delay, so no byte may have come yet. The second wait
    // returns as soon as the first bytes arrive; its long limit is there for a slow machine.
    EXPECT_FALSE(socket.waitForReadyRead(300));
    EXPECT_TRUE(socket.waitForReadyRead(15000));
}

TEST_F(PortalSimTest, GoneRefusesConnectionsUntilItComesBack)
{
    ASSERT_TRUE(sim.setFault(QStringLiteral("gone=1500")));
    // The pause lets the port close, yet stays far enough inside the 1500 ms for the next
    // connection still to be refused.
    test::spin(200);
    EXPECT_EQ(exchange(sim.port(), proxyGet("http://www.portal.test/")),
              QByteArray("<no connection>"));
    QByteArray reply;
    // While the port is closed, exchange() returns its marker and the loop tries again. Fifty
    // rounds with a 200 ms pause give the simulator at least 10 seconds to come back.
    for (int i = 0; i < 50 && !reply.startsWith("HTTP/1.1 200"); ++i) {
        test::spin(200);
        reply = exchange(sim.port(), proxyGet("http://www.portal.test/"));
    }
    EXPECT_TRUE(reply.startsWith("HTTP/1.1 200"));
}

TEST(PortalSimCommandLine, BadAccountIsRefusedWithoutShowingIt)
{
    QProcess process;
    // The entry has the usual four parts, but 9 is not accepted as a server number.
    process.start(
        QStringLiteral(QV_PORTAL_SIM),
        {QStringLiteral("--account"), QStringLiteral("who@mail.test:Secret-Word:9:standard")});
    ASSERT_TRUE(process.waitForFinished(10000));
    // The start fails with exit code 2, and the message must not repeat the entry, since that
    // holds the address and the password.
    EXPECT_EQ(process.exitCode(), 2);
    const QByteArray output = process.readAllStandardOutput() + process.readAllStandardError();
    EXPECT_FALSE(output.contains("Secret-Word"));
    EXPECT_FALSE(output.contains("who@mail.test"));
}

// The two values go in as they are, so the caller must encode anything special in them. smsSig=0
// is what makes the post a send; a post without it is answered with the form.
QByteArray sendBody(const QByteArray& number, const QByteArray& message)
{
    return "smsSig=0&smsToNumbers=" + number + "&smsMessage=" + message;
}

QByteArray bodyOf(const QByteArray& reply)
{
    // Meant for a reply with a whole head. With no blank line indexOf gives -1, and mid(3) would
    // return the text without its first three bytes; an empty reply stays empty.
    return reply.mid(reply.indexOf("\r\n\r\n") + 4);
}

// How many times the outbox page lists a message to `number`.
qsizetype outboxCount(const QByteArray& outboxReply, const QByteArray& number)
{
    // The line end closes the number, so a count for "555" does not also take in "5551".
    return outboxReply.count("To +" + number + '\n');
}

// The page's words for a refusal when no reason was given for the number; the comparisons need
// them exactly so.
const QByteArray kUndelivered = "The message could not be delivered to that number.";

TEST(PortalSimSendFaults, EachNumberMeetsItsOwnFaultInOneRun)
{
    // The option --refuse-number takes a number and, after the first ':', an optional reason. The
    // reason here has a colon of its own, which must come through whole.
    const PortalSim sim({QStringLiteral("--account"), QStringLiteral("std@mail.test:pw:3:standard"),
                         QStringLiteral("--refuse-number"),
                         QStringLiteral("9991234:No such subscriber: check the number."),
                         QStringLiteral("--refuse-number"), QStringLiteral("777"),
                         QStringLiteral("--drop-after-send"), QStringLiteral("5551"),
                         QStringLiteral("--cut-after-send"), QStringLiteral("5552"),
                         QStringLiteral("--hang-after-send"), QStringLiteral("5553"),
                         QStringLiteral("--stall-before-send"), QStringLiteral("5555")});
    ASSERT_TRUE(sim.isRunning());
    const QByteArray cookie =
        sessionCookie(exchange(sim.port(), proxyPost("http://www.portal.test/session.asp",
                                                     "username=std%40mail.test&password=pw")));
    ASSERT_FALSE(cookie.isEmpty());

    // What the client sees: Dropped closes without a byte, Cut closes after the head, Hung and
    // Stalled stay open and silent. Those last two look the same from outside; the note and the
    // outbox tell them apart, because a hung message was taken and a stalled one was not.
    enum class Outcome { Sent, Refused, Dropped, Cut, Hung, Stalled };
    struct Case {
        QByteArray number;
        Outcome outcome;
        const char* note;
        QByteArray reason; // Refused: the reply's main paragraph
    };
    // The plain send comes last, after all the faults, to show that none of them spreads to a
    // number without an entry.
    const Case cases[] = {
        {"9991234", Outcome::Refused, "send-refused", "No such subscriber: check the number."},
        {"777", Outcome::Refused, "send-refused", kUndelivered},
        {"5551", Outcome::Dropped, "sent-then-drop", {}},
        {"5552", Outcome::Cut, "sent-then-cut", {}},
        {"5553", Outcome::Hung, "sent-then-hang", {}},
        {"5555", Outcome::Stalled, "send-stalled", {}},
        {"5554", Outcome::Sent, "sent", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number.toStdString());
        bool closed = false;
        // Hung and stalled posts are given 1500 ms, since exchange() would otherwise sit out its
        // full 15 seconds on each. The others end as soon as the server closes.
        const QByteArray reply = exchange(
            sim.port(),
            proxyPost("http://www3.portal.test/sms/ssms.asp", sendBody(c.number, "hi"), cookie),
            c.outcome == Outcome::Hung || c.outcome == Outcome::Stalled ? 1500 : 15000, &closed);
        // The note has to be in the log already, even where the client got no answer and the
        // simulator may still be holding the connection.
        EXPECT_EQ(sim.requests().last().note, QString::fromLatin1(c.note));
        switch (c.outcome) {
        case Outcome::Sent:
            EXPECT_TRUE(bodyOf(reply).contains("+" + c.number));
            break;
        case Outcome::Refused:
            EXPECT_TRUE(reply.startsWith("HTTP/1.1 200"));
            EXPECT_TRUE(bodyOf(reply).contains("<p>" + c.reason + "</p>")) << reply.toStdString();
            EXPECT_FALSE(bodyOf(reply).contains("+"));
            break;
        case Outcome::Dropped:
            EXPECT_TRUE(closed);
            EXPECT_TRUE(reply.isEmpty()) << reply.toStdString();
            break;
        case Outcome::Cut:
            // The head promises a page that never comes.
            EXPECT_TRUE(closed);
            EXPECT_TRUE(reply.startsWith("HTTP/1.1 200"));
            // The reply stops right at the blank line, so no byte of the announced body came; a
            // client can notice it only by comparing with Content-Length.
            EXPECT_TRUE(reply.endsWith("\r\n\r\n"));
            EXPECT_GT(headerValue(reply, "Content-Length").toInt(), 0);
            break;
        case Outcome::Hung:
        case Outcome::Stalled:
            // exchange() ended on its time limit, with the connection still open.
            EXPECT_FALSE(closed);
            EXPECT_TRUE(reply.isEmpty()) << reply.toStdString();
            break;
        }
    }

    // Whatever was taken is in the outbox once; nothing refused or stalled is.
    const QByteArray outbox =
        exchange(sim.port(), proxyGet("http://www3.portal.test/sms/outbox.asp", cookie));
    for (const Case& c : cases) {
        // Dropped, cut and hung posts count as taken although the client got no confirmation. This
        // is the case where sending again would deliver the message twice.
        const bool taken = c.outcome != Outcome::Refused && c.outcome != Outcome::Stalled;
        EXPECT_EQ(outboxCount(outbox, c.number), taken ? 1 : 0) << c.number.toStdString();
    }
}

// The same request without "Connection: close", so the connection may carry more.
QByteArray keptAlive(QByteArray request)
{
    // HTTP/1.1 keeps a connection open unless told otherwise, so taking the line out is enough.
    // The argument is a copy, and the caller's request stays as it was.
    return request.replace("Connection: close\r\n", "");
}

// One answer off a kept-alive connection: its head and the body it announces, or whatever
// came before the server closed.
QByteArray readAnswer(QTcpSocket& socket)
{
    QByteArray reply;
    for (;;) {
        // The answer is complete once the head, the 4 bytes of the blank line and the announced
        // body are there: with the head ending at 100 and a length of 20, that is 124 bytes. A
        // head without Content-Length counts as having no body. Callers send one request at a
        // time, as bytes of a further answer would be returned along with this one.
        const qsizetype headEnd = reply.indexOf("\r\n\r\n");
        if (headEnd >= 0 &&
            reply.size() >= headEnd + 4 + headerValue(reply, "Content-Length").toInt())
            return reply;
        // The wait fails on a close as well as on a time-out, so an empty result does not say
        // which it was; a caller that needs to know must look at the socket.
        if (!socket.waitForReadyRead(15000))
            return reply + socket.readAll();
        reply += socket.readAll();
    }
}

TEST(PortalSimSendFaults, AKeptDropTakesEveryPostAndClosesOnlyItsOwnConnection)
{
    const PortalSim sim({QStringLiteral("--account"), QStringLiteral("std@mail.test:pw:3:standard"),
                         QStringLiteral("--drop-after-send-kept"), QStringLiteral("5551")});
    ASSERT_TRUE(sim.isRunning());
    const QByteArray cookie =
        sessionCookie(exchange(sim.port(), proxyPost("http://www.portal.test/session.asp",
                                                     "username=std%40mail.test&password=pw")));
    ASSERT_FALSE(cookie.isEmpty());
    const QByteArray sendUrl = "http://www3.portal.test/sms/ssms.asp";
    const QByteArray contacts =
        keptAlive(proxyGet("http://www3.portal.test/members/contacts/contacts.asp", cookie));
    const QByteArray dropped = keptAlive(proxyPost(sendUrl, sendBody("5551", "hi"), cookie));

    QTcpSocket first;
    QTcpSocket second;
    // Each connection first carries a page, so that whatever follows on it is a request on a
    // reused connection.
    for (QTcpSocket* socket : {&first, &second}) {
        socket->connectToHost(QStringLiteral("127.0.0.1"), sim.port());
        ASSERT_TRUE(socket->waitForConnected(5000));
        socket->write(contacts);
        const QByteArray page = readAnswer(*socket);
        EXPECT_TRUE(page.contains("go ahead"));
        // The connection stays open although a drop is set, unlike with --drop-after-send, whose
        // armed drop makes answers close theirs.
        EXPECT_EQ(headerValue(page, "Connection"), QByteArray("keep-alive"));
    }
    // The post is the second request on its connection, where a browser posts again.
    first.write(dropped);
    // No byte came back. The state is checked next, as an empty result could also mean that the
    // server was merely silent.
    EXPECT_TRUE(readAnswer(first).isEmpty());
    // The socket may already have seen the close while reading, and waitForDisconnected() returns
    // false on an unconnected socket, so the state is asked first.
    EXPECT_TRUE(first.state() == QAbstractSocket::UnconnectedState ||
                first.waitForDisconnected(5000));

    // The other connection is still there, answers, and meets the same drop.
    second.write(keptAlive(proxyPost(sendUrl, sendBody("5554", "hi"), cookie)));
    const QByteArray sent = readAnswer(second);
    EXPECT_TRUE(bodyOf(sent).contains("+5554"));
    EXPECT_EQ(headerValue(sent, "Connection"), QByteArray("keep-alive"));
    second.write(dropped);
    EXPECT_TRUE(readAnswer(second).isEmpty());
    // The request does not ask for a close, so when the connection ends it is the simulator that
    // ended it. This time the post is the first request on its connection, and it is dropped all
    // the same.
    bool closed = false;
    EXPECT_TRUE(exchange(sim.port(), dropped, 15000, &closed).isEmpty());
    EXPECT_TRUE(closed);

    // Each request's note (none for a page), and whether its connection had carried one before.
    QStringList log;
    for (const SimRequest& request : sim.requests()) {
        log << (request.note.isEmpty() ? QStringLiteral("page") : request.note) +
                   (request.reused ? QStringLiteral(" reused") : QStringLiteral(" fresh"));
    }
    // In order: the log-in, a page on each connection, the drop on the first, a send and a drop on
    // the second, and the drop on a new one. The outbox is fetched afterwards and so is not in the
    // list.
    EXPECT_EQ(log.join(QStringLiteral(", ")).toStdString(),
              "login-ok fresh, page fresh, page fresh, sent-then-drop-kept reused, sent reused, "
              "sent-then-drop-kept reused, sent-then-drop-kept fresh");
    // Each dropped post was taken: a client that posts again sends the message again.
    const QByteArray outbox =
        exchange(sim.port(), proxyGet("http://www3.portal.test/sms/outbox.asp", cookie));
    // Three drops, on the first, the second and a new connection, make three messages: the fault
    // is not used up and does not undo a send.
    EXPECT_EQ(outboxCount(outbox, "5551"), 3);
    EXPECT_EQ(outboxCount(outbox, "5554"), 1);
}

TEST(PortalSimReplyNavigation, ASentReplyGoesBackToItsFamilysSendPageAndARefusedOneStays)
{
    // The express send page moved off the express landing page: the way back is the send
    // page, which a GET answers with the form.
    const PortalSim sim({QStringLiteral("--account"), QStringLiteral("std@mail.test:pw:3:standard"),
                         QStringLiteral("--account"), QStringLiteral("exp@mail.test:pw:0:express"),
                         QStringLiteral("--path"), QStringLiteral("express-send=/go/express.asp")});
    ASSERT_TRUE(sim.isRunning());
    // `user` is kept form-encoded because it is pasted straight into the log-in body. Host and
    // path are apart because the way back is written as the path alone.
    struct Family {
        QByteArray user;
        QByteArray host;
        QByteArray sendPath;
        const char* form; // what the send page shows
    };
    const Family families[] = {
        {"std%40mail.test", "http://www3.portal.test", "/sms/ssms.asp", "type your message."},
        {"exp%40mail.test", "http://www.portal.test", "/go/express.asp", "message the world"},
    };
    struct Case {
        const char* faults;
        QByteArray markup; // in the sent reply's head, PATH for the send page; empty: none
    };
    // The values are in milliseconds. A refresh counts in seconds, so 300 becomes "0.3" and 2000
    // becomes "2" without a fraction, while setTimeout takes the 250 as it is. The closing head
    // tag in the text fixes the place of the markup at the end of the head.
    const Case cases[] = {
        {"", {}},
        {"replyRefresh=300", "<meta http-equiv=\"refresh\" content=\"0.3;url=PATH\"></head>"},
        {"replyRefresh=2000", "<meta http-equiv=\"refresh\" content=\"2;url=PATH\"></head>"},
        {"replyScript=250",
         "<script>setTimeout(function(){ location.href = 'PATH'; }, 250);</script></head>"},
    };
    for (const Family& family : families) {
        SCOPED_TRACE(family.sendPath.toStdString());
        const QByteArray cookie = sessionCookie(
            exchange(sim.port(), proxyPost("http://www.portal.test/session.asp",
                                           "username=" + family.user + "&password=pw")));
        ASSERT_FALSE(cookie.isEmpty());
        const QByteArray sendUrl = family.host + family.sendPath;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.faults);
            // Clearing comes first in the same query, so a case starts without the markup of the
            // one before and then gets its own. The first case only clears.
            ASSERT_TRUE(sim.setFault(QStringLiteral("clear=1&") + QLatin1String(c.faults)));
            const QByteArray sent =
                bodyOf(exchange(sim.port(), proxyPost(sendUrl, sendBody("5554", "x"), cookie)));
            ASSERT_TRUE(sent.contains("+5554"));
            // The number 0000 is refused here although no option names it, which gives a refused
            // reply under each of the same settings.
            const QByteArray refused =
                bodyOf(exchange(sim.port(), proxyPost(sendUrl, sendBody("0000", "x"), cookie)));
            ASSERT_TRUE(refused.contains("<p>" + kUndelivered + "</p>"));
            if (c.markup.isEmpty()) {
                EXPECT_FALSE(sent.contains("http-equiv") || sent.contains("<script"));
            } else {
                // replace() changes the array it is called on, so it works on a copy; the case is
                // used again for the second family with another path.
                EXPECT_TRUE(sent.contains(QByteArray(c.markup).replace("PATH", family.sendPath)))
                    << sent.toStdString();
            }
            // A refused send keeps its page whatever the setting, so the reason stays in view.
            EXPECT_FALSE(refused.contains("http-equiv") || refused.contains("<script"));
        }
        // Where the reply leads: a plain GET of the send page shows the form.
        const QByteArray form = exchange(sim.port(), proxyGet(sendUrl, cookie));
        EXPECT_TRUE(form.startsWith("HTTP/1.1 200"));
        EXPECT_TRUE(bodyOf(form).contains(family.form));
    }
}

TEST_F(PortalSimTest, SendFaultsSwitchMidRunAndClearingLeavesThePortalsOwnRefusals)
{
    const QByteArray cookie = sessionCookie(logIn("username=std%40mail.test&password=p%3Aw%2Bd"));
    ASSERT_FALSE(cookie.isEmpty());
    const QByteArray sendUrl = "http://www3.portal.test/sms/ssms.asp";
    // Sends and then reads the log at once, so the last entry is the one for this post. The note
    // is needed because a dropped send returns an empty reply.
    auto send = [&](const QByteArray& number) {
        const QByteArray reply =
            exchange(sim.port(), proxyPost(sendUrl, sendBody(number, "again"), cookie));
        return std::pair{reply, sim.requests().last().note};
    };

    // A connection kept alive from before: a browser would take a drop on it for a stale
    // connection and post again, so arming a drop closes it.
    const QByteArray keepAliveGet =
        "GET http://www.portal.test/ HTTP/1.1\r\nHost: www.portal.test\r\n\r\n";
    QTcpSocket keptAlive;
    keptAlive.connectToHost(QStringLiteral("127.0.0.1"), sim.port());
    ASSERT_TRUE(keptAlive.waitForConnected(5000));
    keptAlive.write(keepAliveGet);
    QByteArray page;
    // The server leaves this connection open, so the end of the page is recognised by its closing
    // tag and not by a close.
    while (!page.contains("</html>") && keptAlive.waitForReadyRead(5000))
        page += keptAlive.readAll();
    ASSERT_EQ(headerValue(page, "Connection"), QByteArray("keep-alive"));

    // The '*' arms the drop for every number without an entry of its own. In refuseNumber the ':'
    // separates the number from the reason, and %20 is decoded to a space.
    ASSERT_TRUE(sim.setFault(QStringLiteral("dropAfterSend=*&refuseNumber=42:Gone%20away.")));
    EXPECT_TRUE(keptAlive.state() == QAbstractSocket::UnconnectedState ||
                keptAlive.waitForDisconnected(5000));
    // While a drop is armed, every answer closes its connection.
    bool closed = false;
    // The request has no Connection header, so it would normally be kept alive; the close is the
    // simulator's choice.
    const QByteArray answer = exchange(sim.port(), keepAliveGet, 3000, &closed);
    EXPECT_EQ(headerValue(answer, "Connection"), QByteArray("close"));
    EXPECT_TRUE(closed);

    EXPECT_EQ(send("5551"), std::pair(QByteArray(), QStringLiteral("sent-then-drop")));
    // A number's own entry comes before "*", the portal's own refusal too.
    for (const auto& [number, reason] : {std::pair{QByteArray("42"), QByteArray("Gone away.")},
                                         std::pair{QByteArray("999"), kUndelivered}}) {
        // 42 is refused by the switch just set and 999 by the fixture's command line. Both must
        // win over the '*' drop.
        const auto [reply, note] = send(number);
        EXPECT_TRUE(bodyOf(reply).contains("<p>" + reason + "</p>")) << reply.toStdString();
        EXPECT_EQ(note, QStringLiteral("send-refused"));
    }

    ASSERT_TRUE(sim.setFault(QStringLiteral("clear=1")));
    // Clearing takes away what was switched on during the run, so 5551 and 42 now go through. 999
    // came from the command line and stays refused.
    EXPECT_EQ(send("5551").second, QStringLiteral("sent"));
    EXPECT_EQ(send("42").second, QStringLiteral("sent"));
    EXPECT_EQ(send("999").second, QStringLiteral("send-refused"));
    const QByteArray outbox =
        exchange(sim.port(), proxyGet("http://www3.portal.test/sms/outbox.asp", cookie));
    // The dropped 5551 was taken as well, so it is listed twice; 42 was taken only after the
    // clearing.
    EXPECT_EQ(outboxCount(outbox, "5551"), 2);
    EXPECT_EQ(outboxCount(outbox, "42"), 1);
    EXPECT_EQ(outboxCount(outbox, "999"), 0);
}

TEST_F(PortalSimTest, ServerErrorAimsAtLogInsSendsOrAPath)
{
    // The session is opened before any fault is set, so the cases that make log-ins fail do not
    // take it away from the sends.
    const QByteArray cookie = sessionCookie(logIn("username=std%40mail.test&password=p%3Aw%2Bd"));
    ASSERT_FALSE(cookie.isEmpty());
    struct Request {
        const char* name;
        QByteArray bytes;
    };
    int sent = 0;
    // Each send goes to a number of its own, so the outbox tells which were taken.
    auto requests = [&] {
        // The counter goes up with each call: the four cases send to 6001 to 6004, and the call at
        // the end of the test to 6005.
        const QByteArray number = "600" + QByteArray::number(++sent);
        return std::vector<Request>{
            {"login", proxyPost("http://www.portal.test/session.asp",
                                "username=exp%40mail.test&password=x")},
            {"priming",
             proxyPost("http://www3.portal.test/sms/ssms.asp", "smsToNumbers=123", cookie)},
            {"send",
             proxyPost("http://www3.portal.test/sms/ssms.asp", sendBody(number, "x"), cookie)},
            {"registration", proxyGet("http://www.portal.test/registration/")},
        };
    };
    struct Case {
        const char* query;
        const char* failing; // the one request that answers 500
    };
    // In the last case a single failure is aimed at sends. The log-in and the priming post come
    // first and pass, which shows that requests outside the aim do not use up the count. The
    // priming post has no smsSig and is not a send.
    for (const Case& c : {Case{"error500On=login", "login"}, Case{"error500On=send", "send"},
                          Case{"error500On=%2Fregistration%2F", "registration"},
                          Case{"error500=1&error500On=send", "send"}}) {
        SCOPED_TRACE(c.query);
        ASSERT_TRUE(sim.setFault(QStringLiteral("clear=1&") + QLatin1String(c.query)));
        for (const Request& request : requests()) {
            // The names are compared as text; == on two char pointers would compare addresses.
            const bool failing = qstrcmp(request.name, c.failing) == 0;
            EXPECT_EQ(exchange(sim.port(), request.bytes).startsWith("HTTP/1.1 500"), failing)
                << request.name;
            EXPECT_EQ(sim.requests().last().note == QStringLiteral("fault-500"), failing)
                << request.name;
        }
    }
    // A send that met the 500 was not taken.
    const QByteArray outbox =
        exchange(sim.port(), proxyGet("http://www3.portal.test/sms/outbox.asp", cookie));
    // By case: 6001 was sent while log-ins failed and 6003 while the registration page did, so
    // both were taken. 6002 and 6004 met the 500 themselves and were not.
    const int taken[] = {1, 0, 1, 0};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(outboxCount(outbox, "600" + QByteArray::number(i + 1)), taken[i]) << i;
    // The count of one is spent: the next send goes through.
    EXPECT_EQ(exchange(sim.port(), requests()[2].bytes).left(12), QByteArray("HTTP/1.1 200"));
}

TEST(PortalSimSession, ASessionIdleForLongerThanTheTimeoutEnds)
{
    // The time-out is in seconds, so a session ends after 1200 ms without use.
    const PortalSim sim({QStringLiteral("--account"), QStringLiteral("std@mail.test:pw:3:standard"),
                         QStringLiteral("--session-idle-timeout"), QStringLiteral("1.2")});
    ASSERT_TRUE(sim.isRunning());
    const QByteArray cookie =
        sessionCookie(exchange(sim.port(), proxyPost("http://www.portal.test/session.asp",
                                                     "username=std%40mail.test&password=pw")));
    ASSERT_FALSE(cookie.isEmpty());
    const QByteArray contacts =
        proxyGet("http://www3.portal.test/members/contacts/contacts.asp", cookie);

    // Each use starts the idle time again, so a session in use lives on.
    for (int i = 0; i < 3; ++i) {
        // Each gap is half the time-out, but the three add up to 1800 ms. A session timed from the
        // log-in would be over by the third round.
        test::spin(600);
        EXPECT_TRUE(exchange(sim.port(), contacts).contains("go ahead")) << i;
    }
    // Now one gap of 1800 ms, longer than the 1200 ms allowed.
    test::spin(1800);
    const QByteArray ended = exchange(sim.port(), contacts);
    EXPECT_TRUE(ended.startsWith("HTTP/1.1 302"));
    // The request went to www3, but the way back leads to the log-in page on www, with a mark that
    // makes that page say why.
    EXPECT_EQ(headerValue(ended, "Location"),
              QByteArray("http://www.portal.test/login.asp?expired=1"));
    EXPECT_EQ(sim.requests().last().note, QStringLiteral("session-expired"));
    const QByteArray signIn =
        exchange(sim.port(), proxyGet("http://www.portal.test/login.asp?expired=1"));
    EXPECT_TRUE(signIn.contains("Your session has ended."));
    EXPECT_FALSE(signIn.contains("go ahead"));
    // Gone for good, not only for that request.
    EXPECT_FALSE(exchange(sim.port(), contacts).contains("go ahead"));
    // The first late request ended the session for good, so the same cookie is now simply unknown
    // and gets a different note.
    EXPECT_EQ(sim.requests().last().note, QStringLiteral("no-session"));
}

// https as a browser reaches it through the proxy face: CONNECT, then TLS.
class PortalSimTlsFaultTest : public ::testing::Test {
protected:
    // The authority and certificate for this test. The tests start their own simulators with
    // simArguments(), because each needs other options.
    TestTls tls{portalHosts(QStringLiteral("portal.test"))};

    // A tunnel to www.portal.test, checked against the run's test authority; false when
    // the CONNECT or the handshake fails.
    bool openTunnel(QSslSocket& socket, quint16 port)
    {
        socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        if (!socket.waitForConnected(5000))
            return false;
        socket.write("CONNECT www.portal.test:443 HTTP/1.1\r\nHost: www.portal.test:443\r\n\r\n");
        QByteArray head;
        // The proxy's whole head is read before TLS starts, as its clear text would otherwise
        // reach the handshake. Reading this far takes no TLS bytes with it, because in TLS the
        // client speaks first.
        while (!head.contains("\r\n\r\n") && socket.waitForReadyRead(5000))
            head += socket.readAll();
        if (!head.startsWith("HTTP/1.1 200"))
            return false;
        QSslConfiguration config = socket.sslConfiguration();
        // This replaces the list of trusted authorities, so a certificate from another issuer
        // fails the handshake.
        config.setCaCertificates(QSslCertificate::fromPath(tls.caPath()));
        socket.setSslConfiguration(config);
        socket.setPeerVerifyName(QStringLiteral("www.portal.test"));
        socket.startClientEncryption();
        // A certificate that does not verify ends the connection, as its errors are not ignored,
        // and so gives false here as well.
        return socket.waitForEncrypted(10000);
    }
    QByteArray logInThroughTunnel(quint16 port)
    {
        QSslSocket socket;
        if (!openTunnel(socket, port))
            return "<no tunnel>";
        const QByteArray body = "username=std%40mail.test&password=pw";
        // Inside the tunnel the request line has the path alone, as for a server spoken to
        // directly.
        socket.write("POST /session.asp HTTP/1.1\r\nHost: www.portal.test\r\n"
                     "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                     QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        QByteArray reply;
        // Reads until the server closes, which the request asks for; the wait that meets the close
        // fails and ends the loop.
        while (socket.waitForReadyRead(5000))
            reply += socket.readAll();
        return reply;
    }
};

TEST_F(PortalSimTlsFaultTest, HttpsLogInIsRedirectedToAClearAddressWhichAnswersAsUsual)
{
    ASSERT_TRUE(tls.isValid());
    const QByteArray clear = "http://www.portal.test/session.asp";
    const PortalSim sim(
        tls.simArguments() +
        QStringList{QStringLiteral("--account"), QStringLiteral("std@mail.test:pw:3:standard"),
                    QStringLiteral("--login-redirect"), QString::fromLatin1(clear)});
    ASSERT_TRUE(sim.isRunning());

    // By the HTTP standard 307 and 308 make a client repeat the same method and body at the new
    // address. Here that would send the password again in clear.
    for (const QByteArray& status : {QByteArray("307"), QByteArray("308")}) {
        SCOPED_TRACE(status.toStdString());
        ASSERT_TRUE(
            sim.setFault(QStringLiteral("loginRedirectStatus=") + QString::fromLatin1(status)));
        const QByteArray reply = logInThroughTunnel(sim.port());
        EXPECT_TRUE(reply.startsWith("HTTP/1.1 " + status)) << reply.toStdString();
        EXPECT_EQ(headerValue(reply, "Location"), clear);
        // No session is opened by the redirected post, although its name and password are right.
        EXPECT_TRUE(headerValue(reply, "Set-Cookie").isEmpty());
        EXPECT_EQ(sim.requests().last().note, QStringLiteral("login-redirect-") + status);
        // The tunnel counts its own requests: its first one is not taken for a reused one.
        EXPECT_FALSE(sim.requests().last().reused);
    }
    // The post a careless client makes in clear arrives, password and all, as a log-in.
    const QByteArray again =
        exchange(sim.port(), proxyPost(clear, "username=std%40mail.test&password=pw"));
    // The redirect holds for https only: the same path in clear answers as a normal log-in even
    // though the 308 is still set.
    EXPECT_TRUE(again.startsWith("HTTP/1.1 302"));
    EXPECT_EQ(sim.requests().last().note, QStringLiteral("login-ok"));
    EXPECT_EQ(sim.requests().last().field("password"), QByteArray("pw"));
}

TEST_F(PortalSimTlsFaultTest, UntrustedCertificateIsShownInTheTunnelsTheFaultCounts)
{
    ASSERT_TRUE(tls.isValid());
    // A second authority with a certificate for the same host names, so a failure can come from
    // the issuer but not from the name.
    const TestTls stranger(portalHosts(QStringLiteral("portal.test")));
    ASSERT_TRUE(stranger.isValid());
    // The second certificate is loaded at the start, and a count of 1 shows it in the first tunnel
    // only.
    const PortalSim sim(tls.simArguments() +
                        QStringList{QStringLiteral("--tls-untrusted-cert"), stranger.certPath(),
                                    QStringLiteral("--tls-untrusted-key"), stranger.keyPath(),
                                    QStringLiteral("--untrusted-tls"), QStringLiteral("1")});
    ASSERT_TRUE(sim.isRunning());

    auto handshake = [&] {
        QSslSocket socket;
        const bool encrypted = openTunnel(socket, sim.port());
        if (!encrypted) {
            // Makes sure the tunnel failed on the certificate, as a refused CONNECT would leave
            // this list empty.
            EXPECT_FALSE(socket.sslHandshakeErrors().isEmpty());
        }
        return encrypted;
    };
    EXPECT_FALSE(handshake());
    EXPECT_TRUE(handshake());
    ASSERT_TRUE(sim.setFault(QStringLiteral("untrustedTls=-1")));
    EXPECT_FALSE(handshake());
    EXPECT_FALSE(handshake());
    QStringList notes;
    // A tunnel is logged even when its handshake fails. Nothing was asked inside these tunnels, so
    // the tunnels themselves are the only entries.
    for (const SimRequest& request : sim.requests())
        notes << request.note;
    // The extra parentheses keep the macro from taking the commas inside the braces as separators
    // between its arguments.
    EXPECT_EQ(notes, (QStringList{QStringLiteral("tunnel-untrusted"), QStringLiteral("tunnel"),
                                  QStringLiteral("tunnel-untrusted"),
                                  QStringLiteral("tunnel-untrusted")}));

    // Without a second certificate there is nothing to switch to.
    const PortalSim trusted(tls.simArguments());
    ASSERT_TRUE(trusted.isRunning());
    // The refused switch must leave things as they were: the tunnel opened below still shows the
    // trusted certificate.
    EXPECT_FALSE(trusted.setFault(QStringLiteral("untrustedTls=1")));
    QSslSocket socket;
    EXPECT_TRUE(openTunnel(socket, trusted.port()));
}

TEST(PortalSimClosedPort, RefusesEveryConnectionAndCannotBeTaken)
{
    const ClosedPort closed;
    ASSERT_TRUE(closed.isValid());
    EXPECT_NE(closed.port(), 0);
    QTcpServer other;
    // The port is held although nothing listens on it, so another server cannot take it and start
    // answering in the middle of a test.
    EXPECT_FALSE(other.listen(QHostAddress::LocalHost, closed.port()));
    for (int i = 0; i < 2; ++i) {
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), closed.port());
        EXPECT_FALSE(socket.waitForConnected(5000));
        // The connection has to be refused outright; a time-out would also fail the connect, but
        // would not be the error asked for here.
        EXPECT_EQ(socket.error(), QAbstractSocket::ConnectionRefusedError);
    }
}

TEST(PortalSimCommandLine, BadFaultSwitchesAreRefused)
{
    // Each list is one start that must fail. Among them, a drop takes a number but no reason, a
    // refusal needs a number before its ':', the redirect status must be one that redirects, and
    // --untrusted-tls needs a second certificate to show.
    const QStringList cases[] = {
        {QStringLiteral("--drop-after-send"), QStringLiteral("5551:a reason")},
        {QStringLiteral("--hang-after-send"), QString()},
        {QStringLiteral("--refuse-number"), QStringLiteral(":no number")},
        {QStringLiteral("--error500-on"), QStringLiteral("everything")},
        {QStringLiteral("--session-idle-timeout"), QStringLiteral("soon")},
        {QStringLiteral("--login-redirect"), QStringLiteral("ftp://www.portal.test/")},
        {QStringLiteral("--login-redirect-status"), QStringLiteral("200")},
        {QStringLiteral("--untrusted-tls"), QStringLiteral("1")},
        {QStringLiteral("--drop-after-send-kept"), QStringLiteral("5551:a reason")},
        {QStringLiteral("--reply-refresh"), QStringLiteral("-1")},
        {QStringLiteral("--reply-script"), QStringLiteral("soon")},
        {QStringLiteral("--tls-untrusted-cert"), QStringLiteral("/x.pem"),
         QStringLiteral("--tls-untrusted-key"), QStringLiteral("/x.key")},
    };
    for (const QStringList& flags : cases) {
        // A refused option ends the process at its start, which isRunning() reports as false.
        const PortalSim sim(flags);
        EXPECT_FALSE(sim.isRunning()) << flags.join(QLatin1Char(' ')).toStdString();
    }
    const PortalSim sim;
    ASSERT_TRUE(sim.isRunning());
    // One running simulator meets all the bad queries and must refuse each. The value -1 means
    // "without end" for a count but is no use as a time, and replyRefresh takes whole
    // milliseconds.
    for (const char* query :
         {"error500On=everything", "dropAfterSend=", "loginRedirect=x", "sessionIdleTimeout=-1",
          "cutAfterSend=1:why", "dropAfterSendKept=", "replyRefresh=0.5", "replyScript=-1"})
        EXPECT_FALSE(sim.setFault(QLatin1String(query))) << query;
}

} // namespace
