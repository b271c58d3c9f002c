// SPDX-License-Identifier: GPL-3.0-or-later
// The word to the desktop on a private session bus: a stand-in notification service
// takes the notice and its "Show"; without a service the balloon stands in; Notify=false
// shows nothing.

#include "login_answer.h"
#include "shell_support.h"
#include "strip_controls.h"

#include "app/desktop_notices.h"
#include "app/dialogs/login_dialog.h"
#include "app/main_strip.h"
#include "core/inbox_watch.h"
#include "portal/inbox_messages.h"
#include "support/notification_standin.h"
#include "support/stranger_text.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

class DesktopNoticesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_bus = std::make_unique<test::PrivateSessionBus>(); }
    static void TearDownTestSuite() { s_bus.reset(); }

    void SetUp() override { ASSERT_TRUE(s_bus->running()) << "dbus-daemon did not start"; }

    static std::unique_ptr<test::PrivateSessionBus> s_bus;
};

std::unique_ptr<test::PrivateSessionBus> DesktopNoticesTest::s_bus;

TEST_F(DesktopNoticesTest, TheServiceShowsTheNoticeAndItsShowActionShowsTheStrip)
{
    test::NotificationStandIn service(s_bus->address());
    ASSERT_TRUE(service.registered());
    app::DesktopNotices notices;
    int balloons = 0;
    notices.setBalloon([&](const QString&, const QString&) { return ++balloons, true; });
    QSignalSpy shown(&notices, &app::DesktopNotices::showRequested);

    notices.notify(QStringLiteral("Send OK!"), QStringLiteral("5551234"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.notices().size() == 1; }, 5000));
    const auto notice = service.notices().front();
    EXPECT_EQ(notice.summary, QStringLiteral("Send OK!"));
    EXPECT_EQ(notice.body, QStringLiteral("5551234"));
    EXPECT_TRUE(notice.actions.contains(QStringLiteral("show")));

    // A choice on a notice that is not ours (another program's id) does nothing.
    service.invoke(notice.id + 100, QStringLiteral("show"));
    service.invoke(notice.id, QStringLiteral("show"));
    ASSERT_TRUE(shown.wait(5000));
    QTest::qWait(100);
    EXPECT_EQ(shown.count(), 1);
    EXPECT_EQ(balloons, 0);
}

// A message that came offers Reply with its sender; an outcome's notice offers none.
TEST_F(DesktopNoticesTest, AMessagesNoticeOffersReplyWithItsSender)
{
    test::NotificationStandIn service(s_bus->address());
    ASSERT_TRUE(service.registered());
    app::DesktopNotices notices;
    QSignalSpy replies(&notices, &app::DesktopNotices::replyRequested);
    QSignalSpy shown(&notices, &app::DesktopNotices::showRequested);

    notices.notify(QStringLiteral("Send OK!"), QStringLiteral("5551234"));
    notices.notify(QStringLiteral("+491512345678"), QStringLiteral("hi back"),
                   QStringLiteral("+491512345678"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.notices().size() == 2; }, 5000));
    const auto outcome = service.notices().at(0);
    const auto message = service.notices().at(1);
    EXPECT_FALSE(outcome.actions.contains(QStringLiteral("reply")));
    EXPECT_TRUE(message.actions.contains(QStringLiteral("reply")));
    EXPECT_TRUE(message.actions.contains(QStringLiteral("show")));

    // "reply" on the outcome's notice (a daemon may send any key) is not a reply to anyone.
    service.invoke(outcome.id, QStringLiteral("reply"));
    service.invoke(message.id, QStringLiteral("reply"));
    ASSERT_TRUE(replies.wait(5000));
    EXPECT_EQ(replies.count(), 1);
    EXPECT_EQ(replies.at(0).at(0).toString(), QStringLiteral("+491512345678"));
    EXPECT_EQ(shown.count(), 0);
}

TEST_F(DesktopNoticesTest, WithoutAServiceTheBalloonStandsInAndOffMeansNothing)
{
    app::DesktopNotices notices;
    QStringList balloons;
    notices.setBalloon([&](const QString& title, const QString& body) {
        balloons << title + QLatin1Char('|') + body;
        return true;
    });
    notices.notify(QStringLiteral("Send failed!"), QStringLiteral("refused"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !balloons.isEmpty(); }, 5000));
    EXPECT_EQ(balloons, QStringList{QStringLiteral("Send failed!|refused")});

    // Nothing at all, neither balloon nor service, when the user turned notices off.
    notices.setEnabled(false);
    test::NotificationStandIn service(s_bus->address());
    notices.notify(QStringLiteral("Send OK!"), QString());
    QTest::qWait(300);
    EXPECT_TRUE(service.notices().empty());
    EXPECT_EQ(balloons.size(), 1);
}

// The strip hidden in the tray: the outcome of a send it did not take from the user (a
// waiting message's, or one a script handed over) comes as a notice; shown, none.
TEST_F(DesktopNoticesTest, AHiddenStripTellsASendsOutcomeAShownOneDoesNot)
{
    test::NotificationStandIn service(s_bus->address());
    ASSERT_TRUE(service.registered());
    RecordingBrowser browser;
    answerLogin(QStringLiteral("a@b.test"), QStringLiteral("pw"));
    TestStrip strip(browser);
    const QString xsms = QStringLiteral("https://www3.sms.example.net/sms/xsms.asp");
    browser.complete(QStringLiteral("go ahead"), xsms);
    ASSERT_TRUE(strip.session.connection().readyForSend());
    ASSERT_FALSE(strip.isVisible());

    const auto relay = [&](const QString& message) {
        return strip.session.waitingList()
            .handOver(QStringLiteral("5551234"), message, {},
                      records::WaitingMessage::Origin::Relayed)
            .kept();
    };
    ASSERT_TRUE(relay(QStringLiteral("from a script")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip.session.connection().busy(); }, 5000));
    browser.complete(QStringLiteral("Message sent to +5551234"), xsms);
    // A send another program asked for is told as it starts (who asked) and as it ends.
    const auto outcome = [&]() -> const test::NotificationStandIn::Notice* {
        for (const auto& notice : service.notices()) {
            if (notice.summary == QStringLiteral("Send OK!"))
                return &notice;
        }
        return nullptr;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome() != nullptr; }, 5000));
    EXPECT_TRUE(outcome()->body.contains(QStringLiteral("5551234")));
    for (const auto& notice : service.notices())
        EXPECT_FALSE(notice.body.contains(QStringLiteral("from a script")));
    const std::size_t told = service.notices().size();

    strip.show();
    ASSERT_TRUE(relay(QStringLiteral("seen")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip.session.connection().busy(); }, 5000));
    browser.complete(QStringLiteral("Message sent to +5551234"), xsms);
    QTest::qWait(300);
    EXPECT_EQ(service.notices().size(), told);
}

// The service reads a body as markup: an SMS's or the portal's "<b>", "<a href>" or "<img>"
// reaches it as entities, and reads back as the very characters that were written.
TEST_F(DesktopNoticesTest, ABodyReachesTheServiceAsTextNotMarkup)
{
    test::NotificationStandIn service(s_bus->address());
    ASSERT_TRUE(service.registered());
    app::DesktopNotices notices;
    const QStringList markup = test::strangerMarkup();
    for (const QString& given : markup)
        notices.notify(QStringLiteral("Send failed!"), given);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return service.notices().size() == std::size_t(markup.size()); }, 5000));
    for (std::size_t i = 0; i < service.notices().size(); ++i) {
        const QString& body = service.notices()[i].body;
        const QString& given = markup[qsizetype(i)];
        EXPECT_FALSE(body.contains(QLatin1Char('<'))) << body.toStdString();
        // Read as the service reads it: the same characters, nothing marked.
        const test::Shown shown = test::shownAs(Qt::RichText, body);
        EXPECT_FALSE(shown.marked) << body.toStdString();
        EXPECT_EQ(shown.text.simplified(), given.simplified()) << body.toStdString();
    }
    EXPECT_EQ(app::noticeBodyMarkup(QStringLiteral("a&b <c> \"d\"")),
              QStringLiteral("a&amp;b &lt;c&gt; \"d\""));
}

// A new SMS's notice holds the start of its text, at most 80 characters, cut before it is
// escaped: no entity is ever cut in half.
TEST_F(DesktopNoticesTest, AnSmsNoticeHoldsItsFirstEightyCharactersEscaped)
{
    test::NotificationStandIn service(s_bus->address());
    ASSERT_TRUE(service.registered());
    RecordingBrowser browser;
    answerLogin(QStringLiteral("a@b.test"), QStringLiteral("pw"));
    TestStrip strip(browser);
    const QString text = QString(75, QLatin1Char('a')) + QStringLiteral("<b>bold</b> & more");
    portal::InboxMessage message;
    message.sender = QStringLiteral("+15550100");
    message.text = text;
    message.lines = {QStringLiteral("From +15550100"), text};
    emit control<core::InboxWatch>(strip, "inboxWatch")->messagesArrived({message});
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.notices().size() == 1; }, 5000));
    EXPECT_EQ(service.notices().front().body,
              QString(75, QLatin1Char('a')) + QStringLiteral("&lt;b&gt;b\u2026"));
}

} // namespace
