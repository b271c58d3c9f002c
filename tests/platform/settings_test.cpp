// SPDX-License-Identifier: GPL-3.0-or-later
#include "key_dir_fixture.h"

#include "platform/credential_store.h"
#include "platform/settings.h"
#include "platform/ui/message_box.h"
#include "platform/ui/settings_check.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Tests that put chosen text into the settings file, then check both the value the program uses
// and what its start-up check says about it. The fixture below it points the settings folder into
// a temporary home, so a case can spoil the file freely.
class PortalDomainSetting : public PrivateHomeTest {
protected:
    // The value goes in unescaped, so quotes and backslashes in a case are read as INI syntax and
    // not as part of the domain.
    void setDomain(const QByteArray& value) { writeGeneral("PortalDomain=" + value); }
    // Replaces the whole file, so a case sees only its own line and nothing from the case before.
    // A failed ASSERT here leaves this helper only; the calling test runs on.
    void writeGeneral(const QByteArray& line)
    {
        const QString path = platform::settingsFilePath();
        // The fixture names its settings folder but does not create it, and opening a file for
        // writing makes no folders.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        // Closed when the helper returns, which puts the text on disk before the caller reads the
        // setting.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[General]\n" + line + "\n");
    }
    // What the start-up check of the settings reports, in order.
    static std::vector<QString> startUpReports()
    {
        std::vector<QString> shown;
        platform::setMessageHook(
            [&](platform::MessageKind, const QString& text) { shown.push_back(text); });
        platform::reportUnusableSettings();
        // The hook holds a reference to the local list, so it must be gone before this function
        // returns; a later message would otherwise write into a dead object.
        platform::setMessageHook({});
        return shown;
    }
};

TEST_F(PortalDomainSetting, IsTrimmedAndLowerCasedAndABadOneIsReportedAtStart)
{
    const QString fallback = QString::fromLatin1(platform::kPortalDomain.defaultValue);
    // The value used and the report are checked apart, because the default is used both silently,
    // for an empty value, and with a message, for a bad one.
    struct Case {
        QByteArray stored;
        QString used;
        bool reported;
    };
    // The quoted blanks survive the INI reader, so that value is present but blank and gets
    // reported, while the empty one does not. A single label such as "localhost" is accepted; an
    // empty label, as in "portal..test", is not.
    const std::vector<Case> cases = {
        {"portal.test", QStringLiteral("portal.test"), false},
        {"  SMS.Example.COM  ", QStringLiteral("sms.example.com"), false},
        {"my-portal.co.uk", QStringLiteral("my-portal.co.uk"), false},
        {"localhost", QStringLiteral("localhost"), false},
        {"", fallback, false}, // missing: the default, silently
        {"portal..test", fallback, true},
        {".portal.test", fallback, true},
        {"portal.test.", fallback, true},
        {"\"   \"", fallback, true},
        {"portal test", fallback, true},
        {"portal.test/evil", fallback, true},
        {"user@portal.test", fallback, true},
        {"portal.test:8080", fallback, true},
        {"p\\xc3\\xb6rtal.test", fallback, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        setDomain(c.stored);
        EXPECT_EQ(platform::portalDomain(), c.used);

        const std::vector<QString> shown = startUpReports();
        if (c.reported) {
            // Stops the test on a wrong count, since the next lines index the first message.
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_TRUE(shown[0].contains(QStringLiteral("PortalDomain")));
            EXPECT_TRUE(shown[0].contains(fallback));
        } else {
            EXPECT_TRUE(shown.empty());
        }
    }
}

} // namespace

TEST_F(PortalDomainSetting, RequestTimeoutIsWholeSecondsInRangeAndABadOneIsReportedAtStart)
{
    struct Case {
        QByteArray stored;
        int used;
        bool reported;
    };
    // Both ends of the range are tried from each side: 1 and 3600 are kept, while 0 and 3601 give
    // 60 and one message. A number with a unit, "30s", is refused whole and not read as 30.
    const std::vector<Case> cases = {
        {"", 60, false},       {"30", 30, false}, {" 5 ", 5, false}, {"1", 1, false},
        {"3600", 3600, false}, {"0", 60, true},   {"-5", 60, true},  {"3601", 60, true},
        {"1.5", 60, true},     {"ten", 60, true}, {"30s", 60, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        writeGeneral("RequestTimeout=" + c.stored);
        EXPECT_EQ(platform::requestTimeoutSeconds(), c.used);

        const std::vector<QString> shown = startUpReports();
        EXPECT_EQ(shown.size(), c.reported ? 1U : 0U);
        // The count above is only an EXPECT, so the test goes on after a mismatch and front()
        // needs a list that is not empty.
        if (c.reported && !shown.empty()) {
            EXPECT_EQ(shown.front(), QStringLiteral("The setting RequestTimeout is not a whole "
                                                    "number of seconds from 1 to 3600, so 60 "
                                                    "seconds are used instead."));
        }
    }
}

TEST_F(PortalDomainSetting, ASettingsFileThatIsNotTheUsersOwnIsNotReadAndIsReported)
{
    // Someone else's settings could name their own portal, and the password would go there.
    const QString path = platform::settingsFilePath();
    const QByteArray native = QFile::encodeName(path);
    const QString fallback = QString::fromLatin1(platform::kPortalDomain.defaultValue);
    const bool root = ::geteuid() == 0;
    struct Case {
        const char* name;
        mode_t mode;
        bool othersFile;
        bool used;
    };
    // The last case has the same mode as the first, 0600, so only the owner can be what makes it
    // refused.
    const Case cases[] = {
        {"the user's own", 0600, false, true},
        {"writable by all", 0666, false, false},
        {"writable by the group", 0660, false, false},
        {"another user's", 0600, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.othersFile && !root)
            continue; // only root can make another user's files
        // Truncating would keep the owner and mode an earlier case set, so the file is made anew.
        // In the first case there is nothing to remove, and the result is ignored.
        QFile::remove(path);
        setDomain("evil.example");
        // Set explicitly, because the mode of a newly created file depends on the umask.
        ASSERT_EQ(::chmod(native.constData(), c.mode), 0);
        if (c.othersFile) {
            ASSERT_EQ(::chown(native.constData(), 65534, 65534), 0);
        }

        // One verdict has to show everywhere: a refused file is foreign, its domain gives way to
        // the default, the credential store does not open, and one message names the path.
        EXPECT_EQ(platform::settingsFileIsForeign(), !c.used);
        EXPECT_EQ(platform::portalDomain(), c.used ? QStringLiteral("evil.example") : fallback);
        platform::CredentialStore store;
        EXPECT_EQ(store.open(), c.used);
        std::vector<QString> shown;
        platform::setMessageHook(
            [&](platform::MessageKind, const QString& text) { shown.push_back(text); });
        platform::reportUnusableSettings();
        platform::setMessageHook({});
        ASSERT_EQ(shown.size(), c.used ? 0U : 1U);
        if (!c.used) {
            EXPECT_TRUE(shown[0].contains(path)) << shown[0].toStdString();
        }
    }
    // Skipped only here, after the other three cases have run and been checked.
    if (!root)
        GTEST_SKIP() << "another user's file was not tried: only root can make one";
}

TEST_F(PortalDomainSetting, IdleReleaseIsWholeSecondsFromZeroAndABadOneIsReportedAtStart)
{
    struct Case {
        QByteArray stored;
        int used;
        bool reported;
    };
    // Zero is a valid value here, unlike for the request timeout: "0" is used as 0 without a
    // message. The upper end is 86400, and 86401 falls back to 60.
    const std::vector<Case> cases = {
        {"", 60, false},  {"0", 0, false},     {" 5 ", 5, false}, {"86400", 86400, false},
        {"-1", 60, true}, {"86401", 60, true}, {"1.5", 60, true}, {"soon", 60, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        const QString path = platform::settingsFilePath();
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[General]\nIdleRelease=" + c.stored + "\n");
        // The file object lives on to the end of this pass, so without closing it the text could
        // still sit in its buffer when the setting is read.
        file.close();
        EXPECT_EQ(platform::idleReleaseSeconds(), c.used);

        std::vector<QString> shown;
        platform::setMessageHook(
            [&](platform::MessageKind, const QString& text) { shown.push_back(text); });
        platform::reportUnusableSettings();
        platform::setMessageHook({});
        ASSERT_EQ(shown.size(), c.reported ? 1U : 0U);
        if (c.reported) {
            EXPECT_EQ(shown.front(), QStringLiteral("The setting IdleRelease is not a whole "
                                                    "number of seconds from 0 to 86400, so 60 "
                                                    "seconds are used instead."));
        }
    }
}

TEST_F(PortalDomainSetting, InboxWatchSecondsSetsThePaceOnlyOfAWatchThatIsOn)
{
    using std::chrono::seconds;
    struct Case {
        QString minutes;
        QString secondsText;
        seconds pace;
    };
    // With 2 minutes, a seconds value of 3 gives a pace of 3 s, while an empty, zero, too large or
    // non-numeric one leaves 2 * 60 = 120 s. With 0 minutes the watch is off, and 3 seconds do not
    // turn it on.
    const std::vector<Case> cases = {
        {"2", "", seconds(120)},  {"2", "3", seconds(3)},       {"0", "3", seconds(0)},
        {"2", "0", seconds(120)}, {"2", "86401", seconds(120)}, {"2", "soon", seconds(120)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.minutes + QLatin1Char('/') + c.secondsText).toStdString());
        {
            // Written as the program's own store writes, so that its cache sees each case.
            QSettings store(platform::settingsFilePath(), QSettings::IniFormat);
            // Both keys are set in each case, so neither keeps the value of the case before. The
            // store is destroyed at the end of this block, which writes its changes out before the
            // pace is asked for.
            store.setValue(QLatin1String(platform::kInboxWatch.name), c.minutes);
            store.setValue(QLatin1String(platform::kInboxWatchSeconds.name), c.secondsText);
        }
        EXPECT_EQ(platform::inboxWatchPace(platform::inboxWatchMinutes()), c.pace);
    }
}
