// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/dialogs/about_box.h"
#include "app/dialogs/link_label.h"
#include "app/help.h"
#include "platform/settings.h"
#include "platform/ui/message_box.h"
#include "platform/ui/url_opener.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Checks that help and the about box lead to the configured home page, and that only web addresses
// get as far as being opened. The fixture writes this address to the settings file and puts two
// hooks in place of the real message box and opener; both append to one list, so a test compares
// texts and their order together. Tests that need the real box or the real opener clear that one
// hook first. Modal windows are driven by a zero timer queued before the call that blocks. The
// markup and the ampersand in the address show whether a label takes it literally.
const QString kHome = QStringLiteral("http://home.quorvalis.test/start?x=1&y=<b>2</b>");

// Records message boxes and opened pages in one sequence, so their order shows.
class AboutHelpTest : public ::testing::Test {
protected:
    AboutHelpTest()
    {
        // The settings folder may not exist yet, and the store below needs it to write its file.
        // The sync puts the value on disk before a test runs code that reads it.
        QDir().mkpath(QFileInfo(platform::settingsFilePath()).path());
        QSettings store(platform::settingsFilePath(), QSettings::IniFormat);
        store.setValue(QStringLiteral("HomePageURL"), kHome);
        store.sync();
        platform::setMessageHook([this](platform::MessageKind, const QString& text) {
            events << QStringLiteral("message:") + text;
        });
        platform::setUrlOpenerHook(
            [this](const QString& url) { events << QStringLiteral("open:") + url; });
    }

    // Both hooks hold a pointer to this fixture, so they must be gone before it is.
    ~AboutHelpTest() override
    {
        platform::setMessageHook({});
        platform::setUrlOpenerHook({});
    }

    // Opens the about box and runs `inside` on it while it is open.
    QPointer<app::AboutBox> openAbout(const std::function<void(app::AboutBox&)>& inside)
    {
        // A guarded pointer turns null when the box is deleted, so callers can tell from the
        // returned value whether the box was destroyed.
        QPointer<app::AboutBox> seen;
        // Queued before the box opens: the call below returns only once the box is closed, and the
        // timer fires in the event loop that runs meanwhile. For the same reason `inside` has to
        // close the box.
        QTimer::singleShot(0, [&] {
            seen = qobject_cast<app::AboutBox*>(QApplication::activeModalWidget());
            if (!seen) {
                ADD_FAILURE() << "no about box open";
                // Some other modal window is closed here, as it would otherwise keep the call
                // below from returning and hang the test instead of failing it.
                if (QWidget* other = QApplication::activeModalWidget())
                    other->close();
                return;
            }
            inside(*seen);
        });
        app::showAboutBox(nullptr);
        return seen;
    }

    QStringList events;
};

TEST_F(AboutHelpTest, HelpShowsTheMessageBeforeOpeningTheHomePage)
{
    app::showHelp();
    // The hook gets the text as the caller wrote it, with a carriage return between lines; the
    // next test sees the line feeds the real box shows.
    EXPECT_EQ(events, (QStringList{QStringLiteral("message:Do you think you need a help?\r"
                                                  "The webpages will be open soon\r"
                                                  "to give you a deep help!"),
                                   QStringLiteral("open:") + kHome}));
}

TEST_F(AboutHelpTest, HelpMessageShowsItsThreeLinesInTheRealBox)
{
    // Only the message hook is removed, so a real box appears while the opened page is still
    // recorded. If no box comes up, `shown` stays empty and the comparison below fails.
    platform::setMessageHook({});
    QString shown;
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = box->text();
            EXPECT_TRUE(events.isEmpty()) << "the page opened before the message was dismissed";
            // Dismissing the box lets the help call go on to open the page.
            box->accept();
        }
    });
    app::showHelp();
    EXPECT_EQ(shown, QStringLiteral("Do you think you need a help?\n"
                                    "The webpages will be open soon\n"
                                    "to give you a deep help!"));
    EXPECT_EQ(events, QStringList{QStringLiteral("open:") + kHome});
}

TEST_F(AboutHelpTest, AboutBoxShowsTheHomePageAndItsLinkOpensItWithAnyButton)
{
    const auto box = openAbout([this](app::AboutBox& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("About Quorvalis!"));
        EXPECT_EQ(dialog.size(), QSize(296, 170));
        EXPECT_EQ(dialog.versionLabel()->text(), QStringLiteral("Version: 1.0001"));
        // Shown as plain text, whatever the setting holds.
        EXPECT_EQ(dialog.homePageLink()->text(), kHome);
        EXPECT_EQ(dialog.homePageLink()->textFormat(), Qt::PlainText);
        EXPECT_EQ(dialog.homePageLink()->toolTip(), QStringLiteral("Open the Web!"));
        EXPECT_EQ(dialog.homePageLink()->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_EQ(dialog.aerial()->pixmap().size(), QSize(32, 32));

        // A press without a release is enough to open the page, so three buttons give three equal
        // entries.
        for (const auto button : {Qt::RightButton, Qt::LeftButton, Qt::MiddleButton})
            QTest::mousePress(dialog.homePageLink(), button, {}, QPoint(3, 3));
        EXPECT_EQ(events, QStringList(3, QStringLiteral("open:") + kHome));
        EXPECT_TRUE(dialog.isVisible());

        // No cancel button: Esc leaves the box open; Enter presses OK.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_TRUE(dialog.isVisible());
        QTest::keyClick(&dialog, Qt::Key_Return);
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_TRUE(box.isNull()) << "the box outlived its use";
}

TEST_F(AboutHelpTest, TwoOpeningsAreTwoSeparateBoxes)
{
    QString firstName;
    const auto first = openAbout([&](app::AboutBox& dialog) {
        // The changed name marks this instance: the second opening must show the original name
        // again, which a box kept and reused would not.
        dialog.setObjectName(QStringLiteral("changed while open"));
        dialog.okButton()->click();
    });
    EXPECT_TRUE(first.isNull());

    const auto second = openAbout([&](app::AboutBox& dialog) {
        EXPECT_EQ(dialog.objectName(), QStringLiteral("aboutBox"));
        EXPECT_TRUE(dialog.okButton()->isDefault());
        dialog.close(); // the title bar's close button
    });
    EXPECT_TRUE(second.isNull());
    EXPECT_TRUE(events.isEmpty());
}

// A desktop whose opener finds no browser (xdg-open ends with 3) or that has no opener and
// no browser at all: a message box names the address, so it can be copied; one that opens
// it says nothing.
TEST_F(AboutHelpTest, AnAddressNoBrowserTakesIsNamedInAMessageBox)
{
    // Without the hook the address goes to the desktop's own opener; the message hook stays and
    // catches what the user would be told.
    platform::setUrlOpenerHook({});
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    const QByteArray path = qgetenv("PATH");
    const QByteArray browser = qgetenv("BROWSER");
    qunsetenv("BROWSER");
    // The search path is just the temporary folder, so the script written below is the one opener
    // that can be found. Its interpreter is given by absolute path and still runs.
    qputenv("PATH", bin.path().toLocal8Bit());
    const auto opener = [&](int code) {
        QFile script(bin.filePath(QStringLiteral("xdg-open")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        script.write("#!/bin/sh\nexit " + QByteArray::number(code) + "\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    const QString address = QStringLiteral("http://www.portal.test/registration/");
    const QString named = QStringLiteral("message:No web browser opened this address:\r") +
                          address + QStringLiteral("\rCopy it into a browser to open it.");

    opener(3);
    platform::openUrl(address);
    // The opener's failure is reported some time after the call returns, so events are processed
    // until the message arrives, for ten seconds at most.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !events.isEmpty(); }, 10000));
    EXPECT_EQ(events, QStringList{named});

    events.clear();
    opener(0);
    platform::openUrl(address);
    // Silence has no event to wait for, so a fixed second gives a wrong message time to show up.
    QTest::qWait(1000);
    EXPECT_TRUE(events.isEmpty());

    // With the script gone the search path holds no opener at all, which must lead to the same
    // message as one that fails.
    QFile::remove(bin.filePath(QStringLiteral("xdg-open")));
    platform::openUrl(address);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !events.isEmpty(); }, 10000));
    EXPECT_EQ(events, QStringList{named});

    // The checks since the change do not end the test when they fail, so the environment is put
    // back for later tests either way. A null array means the variable was not set, and it then
    // stays unset.
    qputenv("PATH", path);
    if (!browser.isNull())
        qputenv("BROWSER", browser);
}

} // namespace

TEST(HomePageAddress, OnlyAbsoluteWebAddressesAreOpenedAndAnythingElseIsShown)
{
    // Help and the about box hand the setting to the desktop's opener: a file, a script or
    // an option must never reach it.
    struct Case {
        const char* address;
        bool opened;
    };
    // The scheme counts in either case, and a host is needed too: three slashes in a row leave it
    // empty. An option followed by a web address is refused, since the whole text has to be the
    // address.
    const Case cases[] = {
        {"http://quorvalis.example.org/", true},
        {"https://quorvalis.example.org/help?x=1", true},
        {"HTTPS://Quorvalis.Example.Org", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"-v", false},
        {"--help http://quorvalis.example.org/", false},
        {"quorvalis.example.org", false},
        {"/usr/bin/xterm", false},
        {"http:///no-host", false},
        {"mailto:someone@example.org", false},
        {"ftp://quorvalis.example.org/", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        QStringList opened;
        QStringList shown;
        platform::setUrlOpenerHook([&](const QString& url) { opened << url; });
        platform::setMessageHook(
            [&](platform::MessageKind, const QString& text) { shown << text; });
        const QString address = QString::fromUtf8(c.address);
        platform::openUrl(address);
        // The hooks refer to lists local to this round and are removed before the checks, one of
        // which can leave the test early.
        platform::setMessageHook({});
        platform::setUrlOpenerHook({});
        EXPECT_EQ(opened, c.opened ? QStringList{address} : QStringList{});
        // One refused address gives one message and an opened one gives none; stopping here on a
        // mismatch also guards the index below.
        ASSERT_EQ(shown.size(), c.opened ? 0 : 1);
        if (!c.opened) {
            EXPECT_TRUE(shown[0].contains(QLatin1Char('"') + address + QLatin1Char('"')))
                << shown[0].toStdString();
        }
    }
}

TEST_F(AboutHelpTest, HelpShowsAnAddressThatIsNoWebPageAndOpensNothing)
{
    // Replaces the address the fixture stored, before help reads it.
    QSettings store(platform::settingsFilePath(), QSettings::IniFormat);
    store.setValue(QStringLiteral("HomePageURL"), QStringLiteral("file:///etc/passwd"));
    store.sync();
    app::showHelp();
    // The help text and the refusal both arrive as messages; an opened page would have added an
    // entry of its own kind.
    ASSERT_EQ(events.size(), 2);
    EXPECT_TRUE(events[0].startsWith(QStringLiteral("message:Do you think you need a help?")));
    EXPECT_EQ(events[1], QStringLiteral("message:\"file:///etc/passwd\" is not a web address "
                                        "(http or https), so it was not opened."));
}
