#include "portal/connection.h"
#include "portal/connection_fakes.h"
#include "portal/credentials.h"
#include "portal/webengine/webengine_browser.h"
#include "support/history_view.h"
#include "support/portal_sim.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace portal;
using namespace portal::testing;

namespace {

// Chromium takes its proxy once per process, so one simulator serves every test
// here.
PortalSim* g_sim = nullptr;

const QString kConnected =
    QStringLiteral("Status: Connected! | Instruction: Push the button to send....");
const QString kSendOk =
    QStringLiteral("Status: Send OK! | Instruction: You may send another message now!");
const QString kGaveUp = QStringLiteral("Status: Connect failed! | Instruction: Check the email and "
                                       "password, then Connect again!");

class ConnectionE2eTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        g_sim = new PortalSim(
            {QStringLiteral("--account"), QStringLiteral("std@mail.test:s e&c+ret%:3:standard"),
             QStringLiteral("--account"), QStringLiteral("exp@mail.test:xpw:5:express")});
        ASSERT_TRUE(g_sim->isRunning());
        qputenv("http_proxy", g_sim->proxyUrl().toLatin1());
        prepareWebEngineEnvironment();
    }
    static void TearDownTestSuite()
    {
        delete g_sim;
        g_sim = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(g_sim->reset());
        ASSERT_TRUE(m_dir.isValid());
        m_oldDir = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
        QFile history(QStringLiteral("rec.dat"));
        ASSERT_TRUE(history.open(QIODevice::WriteOnly));
        QObject::connect(&browser, &Browser::documentComplete,
                         [this] { connection.WebBrowser1DocumentComplete(); });
    }
    void TearDown() override
    {
        QDir::setCurrent(m_oldDir);
        LoginEmail.clear();
        LoginPassword.clear();
    }

    bool waitFor(const std::function<bool()>& done, int timeoutMs = 30000)
    {
        return QTest::qWaitFor(done, timeoutMs);
    }
    bool waitForLog(const QString& entry, qsizetype times = 1)
    {
        return waitFor([&] { return log.count(entry) >= times; });
    }
    bool ready(int mode, int stage)
    {
        return connection.PortalMode == mode && connection.PortalStage == stage;
    }

    void send(const QString& number, const QString& message)
    {
        view.number = number;
        view.message = message;
        connection.SpeedButton1Click();
    }

    // The Status field of every record in rec.dat, in file order.
    static QStringList recordedStatuses()
    {
        QFile file(QStringLiteral("rec.dat"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray bytes = file.readAll();
        QStringList statuses;
        for (qsizetype at = 0; at + 150 <= bytes.size(); at += 150)
            statuses << QString::fromLatin1(bytes.mid(at + 144, bytes[at + 143]));
        return statuses;
    }

    QList<SimRequest> requestsTo(const QString& path) const
    {
        QList<SimRequest> found;
        for (const SimRequest& request : g_sim->requests()) {
            if (request.path == path)
                found << request;
        }
        return found;
    }

    CallLog log;
    WebEngineBrowser browser;
    HistoryView view{log};
    Connection connection{view, browser, QStringLiteral("portal.test")};

private:
    QTemporaryDir m_dir;
    QString m_oldDir;
};

TEST_F(ConnectionE2eTest, StandardFamilySendsRecordsAndContinuesOnTheExpressPage)
{
    LoginEmail = QStringLiteral("std@mail.test");
    LoginPassword = QStringLiteral("s e&c+ret%");
    connection.eeee1Click();
    ASSERT_TRUE(waitForLog(kConnected));
    EXPECT_TRUE(ready(1, 3));
    EXPECT_EQ(connection.ServerSuffix, QStringLiteral("3"));

    send(QStringLiteral("5551234"), QStringLiteral("Dinner at 8 & dessert?"));
    ASSERT_TRUE(waitForLog(kSendOk));
    send(QStringLiteral("5559876"), QStringLiteral("second"));
    ASSERT_TRUE(waitForLog(kSendOk, 2));
    EXPECT_TRUE(ready(1, 3));
    send(QStringLiteral("0000"), QStringLiteral("to nobody"));
    ASSERT_TRUE(waitForLog(QStringLiteral("history 0000|to nobody|failed")));
    EXPECT_TRUE(ready(1, 3));
    EXPECT_EQ(recordedStatuses(), (QStringList{"ok", "ok", "failed"}));

    const QList<SimRequest> sends = requestsTo(QStringLiteral("/sms/ssms.asp"));
    ASSERT_FALSE(sends.isEmpty());
    bool sawMessage = false;
    for (const SimRequest& request : sends) {
        EXPECT_EQ(request.host, QStringLiteral("www3.portal.test"));
        sawMessage = sawMessage || request.field("smsMessage") == "Dinner at 8 & dessert?";
    }
    EXPECT_TRUE(sawMessage);

    // Connect leads out of the sending state; then the inbox, after which the
    // account goes on with the express page.
    connection.eeee1Click();
    ASSERT_TRUE(waitForLog(kConnected, 2));
    connection.openMailbox(MailboxKind::Inbox);
    ASSERT_TRUE(waitForLog(kConnected, 3));
    EXPECT_TRUE(ready(2, 2));
    EXPECT_TRUE(view.memoLines.join(QLatin1Char('\n'))
                    .contains(QStringLiteral("Welcome to the portal. Your account is ready.")));
    EXPECT_FALSE(view.memoLines.isEmpty());

    send(QStringLiteral("5554321"), QStringLiteral("from the express page"));
    ASSERT_TRUE(waitForLog(kSendOk, 3));
    EXPECT_TRUE(ready(2, 2));
    const QList<SimRequest> express = requestsTo(QStringLiteral("/sms/xsms.asp"));
    ASSERT_FALSE(express.isEmpty());
    EXPECT_EQ(express.last().method, QStringLiteral("POST"));
    EXPECT_EQ(express.last().host, QStringLiteral("www3.portal.test"));
    EXPECT_EQ(recordedStatuses(), (QStringList{"ok", "ok", "failed", "ok"}));
}

TEST_F(ConnectionE2eTest, ExpressFamilySendsAndShowsTheOutbox)
{
    LoginEmail = QStringLiteral("exp@mail.test");
    LoginPassword = QStringLiteral("xpw");
    connection.eeee1Click();
    ASSERT_TRUE(waitForLog(kConnected));
    EXPECT_TRUE(ready(2, 2));
    EXPECT_EQ(connection.ServerSuffix, QStringLiteral("5"));
    EXPECT_EQ(connection.ConnectCount, 2);

    send(QStringLiteral("5551111"), QStringLiteral("first"));
    ASSERT_TRUE(waitForLog(kSendOk));
    send(QStringLiteral("5552222"), QStringLiteral("second"));
    ASSERT_TRUE(waitForLog(kSendOk, 2));
    send(QStringLiteral("0000"), QStringLiteral("refused"));
    ASSERT_TRUE(waitForLog(QStringLiteral("history 0000|refused|failed")));
    EXPECT_EQ(recordedStatuses(), (QStringList{"ok", "ok", "failed"}));

    connection.eeee1Click();
    ASSERT_TRUE(waitForLog(kConnected, 2));
    connection.openMailbox(MailboxKind::Outbox);
    ASSERT_TRUE(waitForLog(kConnected, 3));
    EXPECT_TRUE(ready(2, 2));
    const QString memo = view.memoLines.join(QLatin1Char('\n'));
    EXPECT_TRUE(memo.contains(QStringLiteral("second"))) << memo.toStdString();

    send(QStringLiteral("5553333"), QStringLiteral("after the outbox"));
    ASSERT_TRUE(waitForLog(kSendOk, 3));
    EXPECT_EQ(recordedStatuses(), (QStringList{"ok", "ok", "failed", "ok"}));
    for (const SimRequest& request : requestsTo(QStringLiteral("/sms/xsms.asp"))) {
        if (request.method == QLatin1String("POST")) {
            EXPECT_EQ(request.host, QStringLiteral("www5.portal.test"));
        }
    }
}

TEST_F(ConnectionE2eTest, RefusedLogInsStopAfterTheBound)
{
    ASSERT_TRUE(g_sim->setFault(QStringLiteral("refuseLogins=100")));
    LoginEmail = QStringLiteral("exp@mail.test");
    LoginPassword = QStringLiteral("xpw");
    connection.eeee1Click();
    ASSERT_TRUE(waitForLog(kGaveUp));
    // Nothing more goes out after giving up.
    QTest::qWait(1000);
    EXPECT_EQ(requestsTo(QStringLiteral("/session.asp")).size(), 1 + Connection::kMaxLoginRetries);
    EXPECT_EQ(log.count(kGaveUp), 1);

    ASSERT_TRUE(g_sim->setFault(QStringLiteral("clear=1")));
    connection.eeee1Click();
    ASSERT_TRUE(waitForLog(kConnected));
    EXPECT_TRUE(ready(2, 2));
}

} // namespace
