#include "cli/exit_codes.h"
#include "cli/send_session.h"
#include "portal/connection.h"
#include "portal/connection_fakes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using namespace cli;
using portal::testing::CallLog;
using portal::testing::ScriptedBrowser;

namespace {

struct Page {
    QString text;
    QString location;
};

const QString kStandardLanding =
    QStringLiteral("http://www3.portal.test/members/contacts/contacts.asp");
const QString kExpressLanding = QStringLiteral("http://www3.portal.test/sms/xsms.asp");
const QString kForm = QStringLiteral("type your message.");

// The session's own rules against a scripted portal: which page ends it, with which exit
// code, and what it says about each number. Every case sends "hi" to two numbers.
class SendSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_oldDir = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
    }
    void TearDown() override { QDir::setCurrent(m_oldDir); }

    struct Outcome {
        std::optional<int> code;
        QString progress;
        QString failure;
    };

    Outcome play(const QList<Page>& pages)
    {
        Outcome outcome;
        QTextStream progress(&outcome.progress);
        SendSession session(browser, {QStringLiteral("5551234"), QStringLiteral("5559876")},
                            QStringLiteral("hi"), QStringLiteral("portal.test"), &progress);
        QObject::connect(&session, &SendSession::finished,
                         [&outcome](int code) { outcome.code = code; });
        session.start({QStringLiteral("me@mail.test"), QStringLiteral("pw")});
        for (const Page& page : pages) {
            if (outcome.code)
                break;
            browser.complete(page.text, page.location);
        }
        outcome.failure = session.failure();
        return outcome;
    }

    qsizetype logged(const QString& start) const
    {
        qsizetype n = 0;
        for (const QString& entry : log)
            n += entry.startsWith(start) ? 1 : 0;
        return n;
    }

    CallLog log;
    ScriptedBrowser browser{log};

private:
    QTemporaryDir m_dir;
    QString m_oldDir;
};

TEST_F(SendSessionTest, EachWayTheSessionEndsGivesItsCodeAndNamesEveryNumber)
{
    const Page refused{QStringLiteral("Wrong e-mail or password."), QString()};
    struct Case {
        const char* name;
        QList<Page> pages;
        int code;
        const char* progress;
        const char* failure;
    };
    const QList<Case> cases = {
        {"standard family, one number refused",
         {{QStringLiteral("go ahead"), kStandardLanding},
          {kForm, QString()},
          {QStringLiteral("Sent to +5551234"), QString()},
          {kForm, QString()},
          {QStringLiteral("refused"), QString()}},
         kExitFailed,
         "1/2 5551234 ok\n2/2 5559876 failed\n",
         ""},
        {"express family, both sent",
         {{QStringLiteral("go ahead"), kExpressLanding},
          {QStringLiteral("+5551234"), QString()},
          {QStringLiteral("+5559876"), QString()}},
         kExitOk,
         "1/2 5551234 ok\n2/2 5559876 ok\n",
         ""},
        {"the log-in refused until the connection gives up",
         QList<Page>(portal::Connection::kMaxLoginRetries + 1, refused), kExitLoginRefused, "",
         "the portal refused the log-in"},
        {"a landing address that is no send page",
         {{QStringLiteral("go ahead"), QStringLiteral("http://www3.portal.test/welcome.asp")}},
         kExitFailed,
         "",
         "the log-in landed on a page that is not one of the portal's send pages"},
        {"the send form not back after a sent message",
         {{QStringLiteral("go ahead"), kStandardLanding},
          {kForm, QString()},
          {QStringLiteral("+5551234"), QString()},
          {QStringLiteral("Service unavailable"), QString()}},
         kExitFailed,
         "1/2 5551234 ok\n2/2 5559876 not sent\n",
         "the portal did not bring the send form back (Error 1001)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        const Outcome outcome = play(c.pages);
        ASSERT_TRUE(outcome.code.has_value());
        EXPECT_EQ(*outcome.code, c.code);
        EXPECT_EQ(outcome.progress, QString::fromUtf8(c.progress));
        EXPECT_EQ(outcome.failure, QString::fromUtf8(c.failure));
    }
    // The refused log-in was asked again only as often as the window does.
    log.clear();
    play(QList<Page>(portal::Connection::kMaxLoginRetries + 3, refused));
    EXPECT_EQ(logged(QStringLiteral("post http://www.portal.test/session.asp")),
              portal::Connection::kMaxLoginRetries + 1);
}

TEST_F(SendSessionTest, ARecordThatCannotBeWrittenEndsTheSessionAfterThatNumbersOutcome)
{
    // The history leads to a device that takes no record.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), QStringLiteral("rec.dat")));
    const Outcome outcome = play({{QStringLiteral("go ahead"), kExpressLanding},
                                  {QStringLiteral("+5551234"), QString()},
                                  {QStringLiteral("+5559876"), QString()}});
    ASSERT_TRUE(outcome.code.has_value());
    EXPECT_EQ(*outcome.code, kExitFailed);
    EXPECT_EQ(outcome.progress, QStringLiteral("1/2 5551234 ok\n2/2 5559876 not sent\n"));
    EXPECT_TRUE(outcome.failure.startsWith(QStringLiteral("rec.dat: ")))
        << outcome.failure.toStdString();
    // Nothing more went to the portal after the first send.
    EXPECT_EQ(logged(QStringLiteral("post http://www3.portal.test/sms/xsms.asp")), 1);
}

} // namespace
