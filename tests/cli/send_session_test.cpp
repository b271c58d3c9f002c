// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/exit_codes.h"
#include "cli/send_session.h"
#include "portal/connection.h"
#include "portal/connection_fakes.h"
#include "support/event_wait.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <utility>

using namespace cli;
using portal::testing::CallLog;
using portal::testing::ScriptedBrowser;

namespace {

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

const QString kStandardLanding =
    QStringLiteral("https://www3.portal.test/members/contacts/contacts.asp");
const QString kExpressLanding = QStringLiteral("https://www3.portal.test/sms/xsms.asp");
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
        QString json;
        QString failure;
    };

    Outcome play(const QList<Page>& pages)
    {
        Outcome outcome;
        QTextStream progress(&outcome.progress);
        QTextStream json(&outcome.json);
        SendSession session(browser, {QStringLiteral("5551234"), QStringLiteral("5559876")},
                            QStringLiteral("hi"), QStringLiteral("portal.test"),
                            {&progress, &json});
        QObject::connect(&session, &SendSession::finished,
                         [&outcome](int code) { outcome.code = code; });
        session.start({QStringLiteral("me@mail.test"), QStringLiteral("pw")});
        for (const Page& page : pages) {
            if (outcome.code)
                break;
            if (page.load.failed())
                browser.fail(page.load, page.text);
            else
                browser.complete(page.text, page.location, page.paragraph);
            // The session ends once the step that recorded the last outcome is over.
            test::spin(0);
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
         "",
         "the portal could not be reached (net::ERR_CONNECTION_REFUSED)"},
        {"an untrusted certificate",
         {{QStringLiteral("error"),
           QString(),
           QString(),
           {portal::PageLoad::Error::Certificate, 0, QStringLiteral("net::ERR_CERT_INVALID")}}},
         kExitUndecided,
         "",
         "the portal's certificate was refused (net::ERR_CERT_INVALID)"},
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
         {{QStringLiteral("go ahead"), QStringLiteral("https://www3.portal.test/welcome.asp")}},
         kExitUndecided,
         "",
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
        log.clear();
        // Each case with a history of its own, empty: a message found in the outbox is then
        // this one, never one that an earlier case sent.
        QFile::remove(QStringLiteral("rec.dat"));
        {
            QFile history(QStringLiteral("rec.dat"));
            ASSERT_TRUE(history.open(QIODevice::WriteOnly));
        }
        const Outcome outcome = play(c.pages);
        ASSERT_TRUE(outcome.code.has_value());
        EXPECT_EQ(*outcome.code, c.code);
        EXPECT_EQ(outcome.progress, QString::fromUtf8(c.progress));
        EXPECT_EQ(outcome.failure, QString::fromUtf8(c.failure));
    }
    // The refused log-in was asked again only as often as the window does.
    log.clear();
    play(QList<Page>(portal::Connection::kMaxLoginRetries + 3, refused));
    EXPECT_EQ(logged(QStringLiteral("post https://www.portal.test/session.asp")),
              portal::Connection::kMaxLoginRetries + 1);
}

TEST_F(SendSessionTest, JsonLinesNameEachNumbersOutcomeReasonAndTime)
{
    const Outcome outcome =
        play({{QStringLiteral("go ahead"), kExpressLanding},
              {QStringLiteral("+5551234"), QString()},
              {QStringLiteral("Not sent"), QString(), QStringLiteral("Barred \"number\".")}});
    const QStringList lines = outcome.json.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    struct Want {
        const char* number;
        const char* outcome;
        const char* reason;
    };
    const Want wants[] = {{"5551234", "ok", ""}, {"5559876", "refused", "Barred \"number\"."}};
    for (int i = 0; i < 2; ++i) {
        const QJsonObject line = QJsonDocument::fromJson(lines[i].toUtf8()).object();
        EXPECT_EQ(line.value(QStringLiteral("number")).toString(), QLatin1String(wants[i].number));
        EXPECT_EQ(line.value(QStringLiteral("outcome")).toString(),
                  QLatin1String(wants[i].outcome));
        EXPECT_EQ(line.value(QStringLiteral("reason")).toString(), QLatin1String(wants[i].reason));
        const QDateTime time =
            QDateTime::fromString(line.value(QStringLiteral("time")).toString(), Qt::ISODate);
        EXPECT_TRUE(time.isValid());
        EXPECT_LE(qAbs(time.secsTo(QDateTime::currentDateTime())), 60);
    }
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
    EXPECT_EQ(logged(QStringLiteral("post-once https://www3.portal.test/sms/xsms.asp")), 1);
}

} // namespace
