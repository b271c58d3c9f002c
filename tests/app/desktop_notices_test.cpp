// The word to the desktop on a private session bus: a stand-in notification service
// takes the notice and its "Show"; without a service the balloon stands in; Notify=false
// shows nothing.

#include "app/desktop_notices.h"
#include "support/notification_standin.h"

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

} // namespace
