// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell_support.h"

#include "app/dialogs/login_dialog.h"
#include "platform/credential_store.h"
#include "platform/data_protection.h"
#include "platform/key_dir_fixture.h"
#include "platform/settings.h"
#include "portal/requests.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include <vector>

#include <sys/stat.h>

using app::LoginDialog;

namespace {

// Drives the log-in dialog through its widgets with simulated clicks and keys, and checks the
// credentials it hands back, the messages and addresses the recorder collected, and the bytes of
// the settings file. A test that needs an earlier state prepares it before constructing the
// dialog, because the constructor already reads the stored log-in, makes a missing settings file
// and can report an error. What was stored is checked by opening a second dialog or by searching
// the settings bytes for the marker of the protected form and for plain text.
const QString kWarning = QStringLiteral("You must input the username and password!");
const QString kRegistryError = QStringLiteral("Registry operate error");

// A file that is absent or cannot be opened gives an empty array, so a comparison of before and
// after works without a file too.
QByteArray settingsBytes()
{
    QFile file(platform::settingsFilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed ASSERT returns from this helper only: the test is marked as failed, but the caller goes
// on. The store is local, so it is gone before the caller constructs a dialog.
void remember(const QString& user, const QString& password)
{
    platform::CredentialStore store;
    ASSERT_TRUE(store.open());
    ASSERT_TRUE(store.storeUser(user));
    ASSERT_TRUE(store.storePassword(password));
}

} // namespace

class LoginDialogTest : public PrivateHomeTest {
protected:
    // Made anew with the fixture for each test, so its lists start empty. Within a test they add
    // up, and loops that compare the messages or addresses of one case clear them first.
    Recorder recorder;
};

TEST_F(LoginDialogTest, OpensWithTheRememberedLogInMaskedAndTheFocusOnThePassword)
{
    remember(QStringLiteral("ann@example.net"), QStringLiteral("hush"));
    LoginDialog dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Username and Password!"));
    EXPECT_EQ(dialog.size(), QSize(264, 198));
    EXPECT_EQ(dialog.emailEdit()->text(), QStringLiteral("ann@example.net"));
    EXPECT_EQ(dialog.passwordEdit()->text(), QStringLiteral("hush"));
    // text() gives the real password and displayText() what is drawn: the four letters of "hush"
    // become four mask characters.
    EXPECT_EQ(dialog.passwordEdit()->displayText(), QStringLiteral("$$$$"));
    EXPECT_TRUE(dialog.rememberBox()->isChecked());
    // focusWidget() names the child that has the focus or would get it, so this check does not
    // depend on the window being active.
    EXPECT_EQ(dialog.focusWidget(), dialog.passwordEdit());
    EXPECT_TRUE(dialog.okButton()->isDefault());
    EXPECT_EQ(dialog.cancelButton()->text(), QStringLiteral("Cancle"));
    EXPECT_TRUE(recorder.messages.isEmpty());

    // Focus order: password, e-mail, Cancle, OK, check box.
    EXPECT_EQ(dialog.passwordEdit()->nextInFocusChain(), dialog.emailEdit());
    // nextInFocusChain() also returns widgets that take no focus, so these must be direct
    // neighbours: a child widget put between two of them breaks the check even if Tab would skip
    // it.
    EXPECT_EQ(dialog.emailEdit()->nextInFocusChain(), dialog.cancelButton());
    EXPECT_EQ(dialog.cancelButton()->nextInFocusChain(), dialog.okButton());
    EXPECT_EQ(dialog.okButton()->nextInFocusChain(), dialog.rememberBox());
}

TEST_F(LoginDialogTest, AMissingKeyIsMadeQuietlyAndPrivate)
{
    LoginDialog dialog;
    // The dialog is constructed but not shown, so the file checked below comes from the
    // constructor alone.
    EXPECT_TRUE(recorder.messages.isEmpty());
    EXPECT_TRUE(QFileInfo(platform::settingsFilePath()).isFile());
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(platform::settingsFilePath()).constData(), &info), 0);
    // The mask drops the file type bits from st_mode. 0600 leaves reading and writing to the owner
    // and nothing to group or others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_TRUE(dialog.emailEdit()->text().isEmpty());
    EXPECT_FALSE(dialog.rememberBox()->isChecked());
}

TEST_F(LoginDialogTest, OkUntickedForgetsThePasswordButKeepsTheAddress)
{
    remember(QStringLiteral("ann@example.net"), QStringLiteral("hush"));
    // Declared outside the block so that the credentials outlast the dialog, which is destroyed
    // before the stored state is examined.
    portal::Credentials taken;
    {
        LoginDialog dialog;
        dialog.show();
        dialog.rememberBox()->setChecked(false);
        QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
        EXPECT_TRUE(dialog.isHidden());
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        taken = dialog.credentials();
    }
    EXPECT_EQ(taken.email, QStringLiteral("ann@example.net"));
    EXPECT_EQ(taken.password, QStringLiteral("hush"));
    EXPECT_TRUE(recorder.messages.isEmpty());
    // A stored password begins with this marker, as the test of the ticked box expects, so its
    // absence shows that the remembered one was removed and not just ignored.
    EXPECT_FALSE(settingsBytes().contains("QVP1"));

    LoginDialog next;
    EXPECT_EQ(next.emailEdit()->text(), QStringLiteral("ann@example.net"));
    EXPECT_TRUE(next.passwordEdit()->text().isEmpty());
    EXPECT_FALSE(next.rememberBox()->isChecked());
}

TEST_F(LoginDialogTest, OkTickedStoresTheTypedLogInProtected)
{
    // A password kept as text (as an older setup may have left it) is not the protected
    // form: nothing is remembered...
    ASSERT_TRUE(QDir().mkpath(QFileInfo(platform::settingsFilePath()).absolutePath()));
    {
        QFile file(platform::settingsFilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // QSettings keeps keys without a group under [General] in an INI file, so this is a
        // top-level key. Its value lacks the marker of the protected form.
        file.write("[General]\npws=old text\n");
    }
    {
        LoginDialog dialog;
        EXPECT_TRUE(dialog.passwordEdit()->text().isEmpty());
        EXPECT_FALSE(dialog.rememberBox()->isChecked());
        dialog.show();
        dialog.emailEdit()->setFocus();
        QTest::keyClicks(dialog.emailEdit(), QStringLiteral("bob@example.net"));
        QTest::keyClicks(dialog.passwordEdit(), QStringLiteral("typed anew"));
        dialog.rememberBox()->setChecked(true);
        QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    }
    // ...and the next OK with the box ticked stores the typed one in the protected form.
    const QByteArray stored = settingsBytes();
    // QSettings writes a byte array into an INI file as @ByteArray(...). The marker right after
    // the bracket shows that the value is such an array and begins with the protected form.
    EXPECT_TRUE(stored.contains("@ByteArray(QVP1"));
    EXPECT_FALSE(stored.contains("old text"));
    EXPECT_FALSE(stored.contains("typed anew"));
    LoginDialog next;
    EXPECT_EQ(next.emailEdit()->text(), QStringLiteral("bob@example.net"));
    EXPECT_EQ(next.passwordEdit()->text(), QStringLiteral("typed anew"));
    EXPECT_TRUE(recorder.messages.isEmpty());
}

TEST_F(LoginDialogTest, EveryCloseWithAnEmptyCredentialWarnsOnceAndCloses)
{
    // The two rejected cases have both boxes filled and are still warned about: what counts is the
    // credentials the dialog ends with. It is constructed here without earlier ones, so a rejected
    // close leaves them empty.
    struct Case {
        const char* name;
        const char* email;
        const char* password;
        std::function<void(LoginDialog&)> close;
        bool accepted;
    };
    const Case cases[] = {
        {"OK, e-mail empty", "", "pw",
         [](LoginDialog& d) { QTest::mouseClick(d.okButton(), Qt::LeftButton); }, true},
        {"OK, password empty", "a@b", "",
         [](LoginDialog& d) { QTest::mouseClick(d.okButton(), Qt::LeftButton); }, true},
        {"Cancle", "a@b", "pw",
         [](LoginDialog& d) { QTest::mouseClick(d.cancelButton(), Qt::LeftButton); }, false},
        {"title bar", "a@b", "pw", [](LoginDialog& d) { d.close(); }, false},
    };
    for (const Case& c : cases) {
        recorder.messages.clear();
        // Read before the constructor, which makes a missing settings file. The rejected cases,
        // the ones that compare these bytes, come third and fourth, when earlier dialogs have
        // already made the file.
        const QByteArray before = settingsBytes();
        LoginDialog dialog;
        dialog.show();
        dialog.emailEdit()->setText(QString::fromLatin1(c.email));
        dialog.passwordEdit()->setText(QString::fromLatin1(c.password));
        c.close(dialog);

        EXPECT_TRUE(dialog.isHidden()) << c.name;
        EXPECT_EQ(recorder.messages, QStringList{kWarning}) << c.name;
        // An accepted result does not mean complete credentials: OK with an empty box still
        // accepts and hands the empty text on, so a caller has to look at the values as well.
        EXPECT_EQ(dialog.result(), c.accepted ? QDialog::Accepted : QDialog::Rejected) << c.name;
        if (c.accepted) {
            EXPECT_EQ(dialog.credentials().email, QString::fromLatin1(c.email)) << c.name;
            EXPECT_EQ(dialog.credentials().password, QString::fromLatin1(c.password)) << c.name;
        } else {
            // Nothing is taken and nothing is stored.
            EXPECT_TRUE(dialog.credentials().email.isEmpty()) << c.name;
            EXPECT_TRUE(dialog.credentials().password.isEmpty()) << c.name;
            EXPECT_EQ(settingsBytes(), before) << c.name;
        }
    }
}

TEST_F(LoginDialogTest, CancelKeepsEarlierCredentialsWithoutWarning)
{
    // The second argument holds the credentials from an earlier log-in. Cancelling returns them
    // unchanged and drops the address typed below, and since they are not empty no warning
    // appears.
    LoginDialog dialog(nullptr, {QStringLiteral("ann@example.net"), QStringLiteral("hush")});
    dialog.show();
    dialog.emailEdit()->setText(QStringLiteral("other@example.net"));
    QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.credentials().email, QStringLiteral("ann@example.net"));
    EXPECT_EQ(dialog.credentials().password, QStringLiteral("hush"));
    EXPECT_TRUE(recorder.messages.isEmpty());
}

TEST_F(LoginDialogTest, EnterInEitherBoxIsOkAndEscDoesNothing)
{
    for (const bool inEmailBox : {false, true}) {
        LoginDialog dialog;
        dialog.show();
        // Keyboard focus is only settled in an active window, so the test waits for that before it
        // moves the focus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        QLineEdit* box = inEmailBox ? dialog.emailEdit() : dialog.passwordEdit();
        box->setFocus();
        dialog.emailEdit()->setText(QStringLiteral("a@b"));
        dialog.passwordEdit()->setText(QStringLiteral("pw"));

        // QDialog by itself rejects on Esc, so this holds only while the dialog keeps the key from
        // that default. Esc comes first because Return closes the window.
        QTest::keyClick(box, Qt::Key_Escape);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(dialog.credentials().email.isEmpty());

        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_TRUE(dialog.isHidden());
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.credentials().email, QStringLiteral("a@b"));
    }
    EXPECT_TRUE(recorder.messages.isEmpty());
}

TEST_F(LoginDialogTest, TheLinkOpensTheSignUpPageOnAnyButtonAndTheDialogStays)
{
    const QString home = QStringLiteral("https://www.") + platform::portalDomain();
    LoginDialog dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.signUpLink()->text(), home);

    QTest::mouseMove(dialog.signUpLink(), QPoint(5, 5));
    EXPECT_EQ(dialog.signUpLink()->cursor().shape(), Qt::PointingHandCursor);

    // Only presses are sent, without releases, so the page has to open on the press itself. Three
    // buttons give three entries, which the list of three equal addresses below matches.
    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
        QTest::mousePress(dialog.signUpLink(), button, {}, QPoint(5, 5));
    EXPECT_EQ(recorder.urls, QStringList(3, home + QStringLiteral("/registration/")));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(recorder.messages.isEmpty());
}

// The portal's domain is a setting, so the link's address can be of any length: it stands
// right of the prompt where it fits, else on a line of its own, smaller if need be, and is
// shortened in its middle only when nothing else holds it; a click opens the whole address.
TEST_F(LoginDialogTest, TheLinkKeepsItsWholeAddressInViewWhateverTheDomain)
{
    struct Case {
        const char* domain;
        bool besidePrompt;
        bool whole;
    };
    const Case cases[] = {
        {"sms.test", true, true},
        {"sms.example.net", false, true},
        {"messaging.example-operator.co.uk", false, true},
        {"a-portal-domain-far-too-long-to-show.messaging.example-operator.co.uk", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.domain);
        {
            QDir().mkpath(QFileInfo(platform::settingsFilePath()).path());
            // The block ends before the dialog is constructed, because the QSettings destructor
            // writes pending changes to the file and the dialog must find the new domain there.
            QSettings store(platform::settingsFilePath(), QSettings::IniFormat);
            store.setValue(QStringLiteral("PortalDomain"), QString::fromLatin1(c.domain));
        }
        const QString home = QStringLiteral("https://www.") + QString::fromLatin1(c.domain);
        LoginDialog dialog;
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QLabel* link = dialog.signUpLink();
        const QRect prompt = dialog.findChild<QLabel*>(QStringLiteral("signUpPrompt"))->geometry();
        EXPECT_TRUE(dialog.rect().contains(link->geometry()));
        // A link that starts above the prompt's bottom edge shares its line; otherwise it stands
        // on a line of its own.
        EXPECT_EQ(link->y() < prompt.bottom(), c.besidePrompt);
        EXPECT_EQ(link->text() == home, c.whole);
        EXPECT_GE(QFontMetrics(link->font()).height(), 9);
        // The tool tip carries the full address only where the visible text was shortened, and is
        // empty otherwise.
        EXPECT_EQ(link->toolTip(), c.whole ? QString() : home);
        EXPECT_LT(link->geometry().bottom(), dialog.emailEdit()->y());
        recorder.urls.clear();
        QTest::mousePress(link, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(recorder.urls, QStringList{home + QStringLiteral("/registration/")});
    }
}

// A password that would cross a network in clear is said so in the dialog itself: only a
// written Scheme = http does it, and a portal on this machine keeps it here.
TEST_F(LoginDialogTest, AVisibleLineWarnsWhenThePasswordWouldTravelUnencrypted)
{
    struct Case {
        const char* domain;
        const char* contract; // nullptr: no portal.ini
        bool warned;
    };
    // "portal.localhost" ends in the label localhost and counts as this machine, while
    // "localhost.example.net" only begins with that word and must be warned about. The capitals in
    // HTTP check that letter case makes no difference.
    const Case cases[] = {
        {"sms.example.net", nullptr, false},
        {"sms.example.net", "[Portal]\nScheme = https\n", false},
        {"sms.example.net", "[Portal]\nScheme = http\n", true},
        {"sms.example.net", "[Portal]\nScheme = HTTP\n", true},
        {"localhost", "[Portal]\nScheme = http\n", false},
        {"portal.localhost", "[Portal]\nScheme = http\n", false},
        {"localhost.example.net", "[Portal]\nScheme = http\n", true},
    };
    const QString contractPath = platform::portalContractFilePath();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.domain) + " " + (c.contract ? c.contract : "-"));
        {
            QDir().mkpath(QFileInfo(platform::settingsFilePath()).path());
            QSettings store(platform::settingsFilePath(), QSettings::IniFormat);
            store.setValue(QStringLiteral("PortalDomain"), QString::fromLatin1(c.domain));
        }
        // The previous case's contract would otherwise still be there, and a case with nullptr
        // needs the file to be absent.
        QFile::remove(contractPath);
        if (c.contract) {
            // The file object ends with this block, which flushes and closes it before the dialog
            // is constructed.
            QFile file(contractPath);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.contract);
        }
        LoginDialog dialog;
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QLabel* warning = dialog.clearTextWarning();
        // isVisible() is true only when the parents are shown too, so the dialog has to be on
        // screen before this check means anything.
        EXPECT_EQ(warning->isVisible(), c.warned);
        if (c.warned) {
            EXPECT_TRUE(warning->text().contains(QStringLiteral("unencrypted")));
            // Whole inside the dialog, below the buttons.
            EXPECT_TRUE(dialog.rect().contains(warning->geometry()));
            EXPECT_GT(warning->y(), dialog.okButton()->geometry().bottom());
            // heightForWidth() gives the height the wrapped text needs at the label's present
            // width, so no line of the warning is cut off.
            EXPECT_LE(warning->heightForWidth(warning->width()), warning->height());
        }
    }
    QFile::remove(contractPath);
}

TEST_F(LoginDialogTest, AKeyThatCannotBeUsedIsReportedAtOpeningAndAtOk)
{
    // A folder where the settings file belongs: it exists, but no one can open it as a key.
    ASSERT_TRUE(QDir().mkpath(platform::settingsFilePath()));
    LoginDialog dialog;
    EXPECT_EQ(recorder.messages, QStringList{kRegistryError});
    EXPECT_TRUE(dialog.emailEdit()->text().isEmpty());
    EXPECT_TRUE(dialog.passwordEdit()->text().isEmpty());
    EXPECT_FALSE(dialog.rememberBox()->isChecked());

    dialog.show();
    dialog.emailEdit()->setText(QStringLiteral("a@b"));
    dialog.passwordEdit()->setText(QStringLiteral("pw"));
    dialog.rememberBox()->setChecked(true);
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    // The list was not cleared after opening, so it holds two entries: one from the constructor
    // and one from the failed attempt to store at OK.
    EXPECT_EQ(recorder.messages, QStringList(2, kRegistryError));
    // Failing to remember the log-in does not stop it: the dialog still accepts and hands over
    // what was typed.
    EXPECT_EQ(dialog.credentials().email, QStringLiteral("a@b"));
    EXPECT_EQ(dialog.credentials().password, QStringLiteral("pw"));
    EXPECT_TRUE(dialog.isHidden());
}

TEST_F(LoginDialogTest, CredentialsThePortalCannotCarryAreRefusedAndTheDialogStays)
{
    struct Case {
        QString email;
        QString password;
        QString message;
    };
    // The request body at the end of this test carries é as the single byte E9, its Latin-1 value.
    // U+03C9, U+0101 and U+1F511 lie above U+00FF and have no Latin-1 byte.
    const std::vector<Case> cases = {
        {QStringLiteral("\u03C9@example.net"), QStringLiteral("pw"),
         QStringLiteral("The e-mail address holds characters that cannot be sent: \u03C9")},
        // The password's characters are never shown.
        {QStringLiteral("ann@example.net"), QStringLiteral("p\u0101ss\U0001F511"),
         QStringLiteral("The password holds characters that cannot be sent.")},
    };
    for (const Case& c : cases) {
        recorder.messages.clear();
        LoginDialog dialog;
        dialog.show();
        dialog.emailEdit()->setText(c.email);
        dialog.passwordEdit()->setText(c.password);
        dialog.rememberBox()->setChecked(true);
        QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
        EXPECT_EQ(recorder.messages, QStringList{c.message});
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(dialog.credentials().email.isEmpty());
        EXPECT_TRUE(dialog.credentials().password.isEmpty());
        // The box is ticked, so this shows that the refusal comes before anything is stored.
        EXPECT_FALSE(settingsBytes().contains("QVP1"));
    }

    // Typed as letter + combining mark, it is the one character the portal can carry.
    LoginDialog dialog;
    dialog.show();
    // The letter e followed by U+0301 must be composed to U+00E9 before the check, since the mark
    // alone lies above U+00FF and would be refused. Composed, it is sent as %E9, and the @ as %40.
    dialog.emailEdit()->setText(QStringLiteral("rene\u0301@example.net"));
    dialog.passwordEdit()->setText(QStringLiteral("pw"));
    recorder.messages.clear();
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    EXPECT_TRUE(recorder.messages.isEmpty());
    EXPECT_TRUE(dialog.isHidden());
    EXPECT_EQ(portal::loginBody(dialog.credentials().email, dialog.credentials().password),
              QByteArray("username=ren%E9%40example.net&password=pw"));
}

TEST_F(LoginDialogTest, AKeyOpenToOthersIsNotUsed)
{
    remember(QStringLiteral("ann@example.net"), QStringLiteral("hush"));
    // Mode 0644 lets group and others read the key file. It exists by now because remember()
    // stored a password, and chmod would fail without it.
    ASSERT_EQ(::chmod(QFile::encodeName(platform::userKeyFilePath()).constData(), 0644), 0);
    LoginDialog dialog;
    EXPECT_EQ(dialog.emailEdit()->text(), QStringLiteral("ann@example.net"));
    // The address comes back without the key but the password does not, so one box is filled and
    // the other empty.
    EXPECT_TRUE(dialog.passwordEdit()->text().isEmpty());
    EXPECT_FALSE(dialog.rememberBox()->isChecked());
    dialog.show();
    dialog.passwordEdit()->setText(QStringLiteral("hush"));
    dialog.rememberBox()->setChecked(true);
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    // One entry in all: opening with the refused key was silent, and only the attempt to store at
    // OK is reported.
    EXPECT_EQ(recorder.messages, QStringList{kRegistryError});
    EXPECT_EQ(dialog.credentials().password, QStringLiteral("hush"));
}

TEST_F(LoginDialogTest, APasswordThatCannotBeProtectedIsNotStoredAndIsReported)
{
    // A folder in the place of the key file means that no key can be read from that path or
    // written to it.
    ASSERT_TRUE(QDir().mkpath(platform::userKeyFilePath()));
    LoginDialog dialog;
    dialog.show();
    dialog.emailEdit()->setText(QStringLiteral("a@b"));
    dialog.passwordEdit()->setText(QStringLiteral("plain secret"));
    dialog.rememberBox()->setChecked(true);
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    EXPECT_EQ(recorder.messages, QStringList{kRegistryError});
    // Without a key the password must not fall back to plain text in the settings file; it reaches
    // the caller only through credentials().
    EXPECT_FALSE(settingsBytes().contains("plain secret"));
    EXPECT_EQ(dialog.credentials().password, QStringLiteral("plain secret"));
}
