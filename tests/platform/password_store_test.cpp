// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli_process.h"
#include "key_dir_fixture.h"

#include "platform/credential_store.h"
#include "platform/keyring.h"
#include "platform/password_store.h"
#include "platform/settings.h"
#include "support/portal_sim.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

// Runs on a private session bus that starts nothing by itself: the bare session's tests
// first, then a real gnome-keyring-daemon for the rest of the process.

using platform::CredentialStore;
using platform::KeyringAnswer;
using platform::PasswordPlace;
using platform::RememberedPassword;

namespace {

const QString kEmail = QStringLiteral("ann@mail.test");
// The password holds a blank and the characters &, + and %, which have a meaning of their own in a
// form body. The last test compares the password field that reached the simulator with this text,
// so a value escaped wrongly on the way would show.
const QString kPassword = QStringLiteral("p&ss word+%");

// What the settings file holds for "pws": nothing, or its raw text.
QString pwsInSettings()
{
    // The marker at the end keeps a key that is there but empty apart from a key that is missing:
    // the first gives "<there>", the second an empty text. Without it the two would compare equal,
    // since QString treats null and empty as the same in a comparison.
    const QSettings settings(platform::settingsFilePath(), QSettings::IniFormat);
    return settings.contains(QStringLiteral("pws"))
               ? settings.value(QStringLiteral("pws")).toString() + QStringLiteral("<there>")
               : QString();
}

// Goes straight to the store and past RememberedPassword, so the choice of place plays no part
// here. A failed ASSERT leaves this helper and not the test that called it, which is why the
// caller checks the settings again before it goes on.
void rememberInFile(const QString& user, const QString& password)
{
    CredentialStore store;
    ASSERT_TRUE(store.open());
    ASSERT_TRUE(store.storeUser(user));
    ASSERT_TRUE(store.storePassword(password));
}

void setPlace(const char* value)
{
    QSettings settings(platform::settingsFilePath(), QSettings::IniFormat);
    settings.setValue(QLatin1String(platform::kPasswordStore.name), QLatin1String(value));
    // Written out at once, because passwordPlace() is given no settings object and has to find the
    // value by itself.
    settings.sync();
}

} // namespace

// GoogleTest runs the suites in the order they are defined unless it is told to shuffle. This one
// has to stay above WithKeyring, whose daemon answers on the same bus once it is up.
class WithoutKeyring : public PrivateHomeTest {};

TEST_F(WithoutKeyring, AutoKeepsThePasswordInTheFileAndKeyringKeepsItNowhere)
{
    ASSERT_FALSE(platform::keyringIsRunning());
    CredentialStore store;
    ASSERT_TRUE(store.open());
    ASSERT_TRUE(store.storeUser(kEmail));
    {
        // With no keyring the automatic choice falls back to the settings file. Fresh objects over
        // the same store, one Auto and one File, then read the password back, so it lies in the
        // store and not in the object that remembered it.
        RememberedPassword place(store, PasswordPlace::Auto);
        EXPECT_FALSE(place.inKeyring());
        EXPECT_TRUE(place.remember(kEmail, kPassword));
        EXPECT_EQ(RememberedPassword(store, PasswordPlace::Auto).read(kEmail), kPassword);
        EXPECT_EQ(RememberedPassword(store, PasswordPlace::File).read(kEmail), kPassword);
        // The settings' password is the remembered address's only.
        EXPECT_EQ(place.read(QStringLiteral("bob@mail.test")), QString());
    }
    // Asked for the keyring, where none answers: nothing is remembered, and the file's
    // copy is not read either.
    RememberedPassword keyringOnly(store, PasswordPlace::Keyring);
    EXPECT_EQ(keyringOnly.read(kEmail), QString());
    EXPECT_FALSE(keyringOnly.remember(kEmail, QStringLiteral("other")));
    // The refused attempt to remember "other" left the file's copy as it was.
    EXPECT_EQ(RememberedPassword(store, PasswordPlace::File).read(kEmail), kPassword);
}

TEST_F(WithoutKeyring, TheSettingNamesThePlace)
{
    // The names are compared without regard to case or to blanks around them: " Keyring " gives
    // Keyring and "FILE" gives File. An unknown name such as "wallet" falls back to Auto and
    // raises the flag.
    const struct {
        const char* value;
        PasswordPlace place;
        bool invalid;
    } cases[] = {
        {"", PasswordPlace::Auto, false},
        {"auto", PasswordPlace::Auto, false},
        {" Keyring ", PasswordPlace::Keyring, false},
        {"FILE", PasswordPlace::File, false},
        {"wallet", PasswordPlace::Auto, true},
    };
    for (const auto& c : cases) {
        setPlace(c.value);
        // Starts as the opposite of what is expected, so the call has to write the flag in both
        // directions. For "auto" it goes in as true and must come out false; a call that left it
        // alone would fail the row.
        bool invalid = !c.invalid;
        EXPECT_EQ(platform::passwordPlace(&invalid), c.place) << c.value;
        // An empty value is the default, "auto".
        EXPECT_EQ(invalid, c.invalid) << c.value;
    }
}

// A gnome-keyring-daemon with an unlocked login keyring of its own, as a desktop session
// has one, for the whole suite.
class WithKeyring : public PrivateHomeTest {
protected:
    static void SetUpTestSuite()
    {
        s_home = std::make_unique<QTemporaryDir>();
        startKeyring();
    }
    // The keyring goes away (its daemon ends) and comes back with what it held: its login
    // keyring is a file in the suite's home.
    static void startKeyring()
    {
        s_daemon = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), s_home->path());
        environment.insert(QStringLiteral("XDG_DATA_HOME"),
                           s_home->filePath(QStringLiteral("data")));
        s_daemon->setProcessEnvironment(environment);
        s_daemon->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        s_daemon->start(QStringLiteral("gnome-keyring-daemon"),
                        {QStringLiteral("--foreground"), QStringLiteral("--unlock"),
                         QStringLiteral("--components=secrets")});
        if (!s_daemon->waitForStarted())
            return;
        // The login keyring's password, read once from standard input.
        s_daemon->write("keyring-test");
        s_daemon->waitForBytesWritten(5000);
        s_daemon->closeWriteChannel();
        const QDeadlineTimer deadline(30000);
        while (!platform::keyringIsRunning() && !deadline.hasExpired())
            QThread::msleep(50);
    }
    static void stopKeyring()
    {
        s_daemon->terminate();
        s_daemon->waitForFinished(10000);
        s_daemon.reset();
        const QDeadlineTimer deadline(30000);
        while (platform::keyringIsRunning() && !deadline.hasExpired())
            QThread::msleep(50);
    }
    static void TearDownTestSuite()
    {
        stopKeyring();
        s_home.reset();
    }
    void SetUp() override
    {
        PrivateHomeTest::SetUp();
        ASSERT_TRUE(platform::keyringIsRunning()) << "gnome-keyring-daemon did not start";
    }

    // One daemon serves the whole suite, so what one test leaves in the keyring is there for the
    // next. That is why the tests use different addresses; a shared one could make a NotFound
    // check fail.
    static inline std::unique_ptr<QTemporaryDir> s_home;
    static inline std::unique_ptr<QProcess> s_daemon;
};

TEST_F(WithKeyring, RememberedIntoTheKeyringAndNotTheSettingsThenForgottenFromBoth)
{
    const QString account = QStringLiteral("keep@mail.test");
    CredentialStore store;
    ASSERT_TRUE(store.open());
    ASSERT_TRUE(store.storeUser(account));
    RememberedPassword place(store, PasswordPlace::Auto);
    EXPECT_TRUE(place.inKeyring());
    ASSERT_TRUE(place.remember(account, kPassword));
    EXPECT_EQ(platform::readKeyringPassword(account).password, kPassword);
    EXPECT_EQ(pwsInSettings(), QString());
    EXPECT_EQ(RememberedPassword(store, PasswordPlace::Keyring).read(account), kPassword);

    const platform::Forgetting forgotten = place.forget(account);
    EXPECT_TRUE(forgotten.settingsWritten);
    EXPECT_FALSE(forgotten.keyringLater);
    EXPECT_EQ(platform::readKeyringPassword(account).answer, KeyringAnswer::NotFound);
    EXPECT_EQ(pwsInSettings(), QStringLiteral("<there>")) << "an empty pws: nothing remembered";
    EXPECT_EQ(place.read(account), QString());
}

TEST_F(WithKeyring, AnOlderProtectedPasswordIsMovedIntoTheKeyring)
{
    const QString account = QStringLiteral("older@mail.test");
    rememberInFile(account, kPassword);
    // Just the marker is looked for, as the text before it is the stored form and need not be the
    // password as typed.
    ASSERT_TRUE(pwsInSettings().endsWith(QStringLiteral("<there>")));
    CredentialStore store;
    ASSERT_TRUE(store.open());
    // Reading has a side effect here: the password found in the file is put into the keyring and
    // its key is taken out of the settings. The three checks that follow depend on this one call.
    EXPECT_EQ(RememberedPassword(store, PasswordPlace::Auto).read(account), kPassword);
    EXPECT_EQ(platform::readKeyringPassword(account).password, kPassword);
    EXPECT_EQ(pwsInSettings(), QString()) << "moved, not copied";
    // Read again: from the keyring now.
    EXPECT_EQ(RememberedPassword(store, PasswordPlace::Auto).read(account), kPassword);
}

TEST_F(WithKeyring, TheFilePlaceLeavesTheKeyringAlone)
{
    const QString account = QStringLiteral("file@mail.test");
    CredentialStore store;
    ASSERT_TRUE(store.open());
    ASSERT_TRUE(store.storeUser(account));
    // The explicit choice wins over a keyring that is running, as the NotFound answer below
    // confirms.
    RememberedPassword place(store, PasswordPlace::File);
    EXPECT_FALSE(place.inKeyring());
    ASSERT_TRUE(place.remember(account, kPassword));
    EXPECT_TRUE(pwsInSettings().endsWith(QStringLiteral("<there>")));
    EXPECT_EQ(platform::readKeyringPassword(account).answer, KeyringAnswer::NotFound);
    EXPECT_EQ(RememberedPassword(store, PasswordPlace::File).read(account), kPassword);
}

TEST_F(WithKeyring, TheCommandLineLogsInWithThePasswordFromTheKeyring)
{
    PortalSim sim(
        {QStringLiteral("--account"), kEmail + u':' + kPassword + QStringLiteral(":4:standard")});
    ASSERT_TRUE(sim.isRunning());
    {
        // The block ends the store's life before the program, a process of its own, opens the same
        // settings.
        CredentialStore store;
        ASSERT_TRUE(store.open());
        ASSERT_TRUE(store.storeUser(kEmail));
        ASSERT_TRUE(RememberedPassword(store, PasswordPlace::Auto).remember(kEmail, kPassword));
    }
    // With no password in the settings file, a log-in that carries the right one must have taken
    // it from the keyring.
    ASSERT_EQ(pwsInSettings(), QString());
    QSettings settings(platform::settingsFilePath(), QSettings::IniFormat);
    settings.setValue(QLatin1String(platform::kPortalDomain.name), QStringLiteral("portal.test"));
    // The program reads the settings from disk, so they have to be there before it starts.
    settings.sync();
    // The simulator answers plain http, which the portal's contract must then say.
    QFile contract(platform::portalContractFilePath());
    ASSERT_TRUE(contract.open(QIODevice::WriteOnly));
    contract.write("[Portal]\nScheme = http\n");
    contract.close();
    QTemporaryDir dir;
    // The proxy variable sends the program's plain http requests to the simulator, so the made-up
    // host portal.test needs no name lookup.
    const cli_test::ProgramRun run = cli_test::runProgram(
        dir.path(),
        {QStringLiteral("send"), QStringLiteral("--to"), QStringLiteral("5551234"),
         QStringLiteral("--message"), QStringLiteral("from the keyring")},
        {}, {{QStringLiteral("http_proxy"), sim.proxyUrl()}});
    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    bool loggedIn = false;
    // The exit code says nothing about which password was used, so the simulator's requests are
    // searched for an accepted log-in that carried exactly this one.
    for (const SimRequest& request : sim.requests())
        loggedIn = loggedIn || (request.note == QStringLiteral("login-ok") &&
                                request.field("password") == kPassword.toUtf8());
    EXPECT_TRUE(loggedIn);
}

// The keyring goes away and comes back, as between two sessions of the desktop; each step
// runs as a run of the program would, in a process of its own (keyring-probe).
class KeyringAwayAndBack : public WithKeyring {
protected:
    static QString probe(const QStringList& arguments)
    {
        QProcess process;
        process.start(QStringLiteral(QV_KEYRING_PROBE), arguments);
        if (!process.waitForFinished(120000) || process.exitCode() != 0)
            return QStringLiteral("<probe failed>");
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }
};

// Unticking "Remember your password" while the keyring is away: the settings' copy goes at
// once, the user is told the keyring's may stay, and the next log-in that reaches the
// keyring removes it there instead of bringing it back.
TEST_F(KeyringAwayAndBack, AForgetWhileTheKeyringIsAwayRemovesItsCopyWhenItIsBack)
{
    const QString account = QStringLiteral("away@mail.test");
    {
        CredentialStore store;
        ASSERT_TRUE(store.open());
        ASSERT_TRUE(store.storeUser(account));
    }
    ASSERT_EQ(probe({QStringLiteral("remember"), account, kPassword}), QString());
    ASSERT_EQ(probe({QStringLiteral("read"), account}), QStringLiteral("Done ") + kPassword);

    stopKeyring();
    ASSERT_FALSE(platform::keyringIsRunning());
    EXPECT_EQ(probe({QStringLiteral("forget"), account}), QStringLiteral("later"))
        << "the keyring's copy is not gone yet: the user is told";
    EXPECT_EQ(pwsInSettings(), QStringLiteral("<there>")) << "an empty pws: nothing remembered";
    EXPECT_EQ(probe({QStringLiteral("login"), account}), QString());
    // An account the keyring was never given: nothing is left anywhere, nothing to tell.
    EXPECT_EQ(probe({QStringLiteral("forget"), QStringLiteral("never@mail.test")}), QString());

    startKeyring();
    ASSERT_TRUE(platform::keyringIsRunning());
    ASSERT_EQ(probe({QStringLiteral("read"), account}), QStringLiteral("Done ") + kPassword)
        << "the keyring came back with what it held";
    EXPECT_EQ(probe({QStringLiteral("login"), account}), QString());
    EXPECT_EQ(probe({QStringLiteral("read"), account}), QStringLiteral("NotFound"));
    // Remembered again later: it stays remembered.
    ASSERT_EQ(probe({QStringLiteral("remember"), account, kPassword}), QString());
    EXPECT_EQ(probe({QStringLiteral("login"), account}), kPassword);
}
