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
#include <QTest>

#include <vector>

#include <sys/stat.h>

using app::TForm7;

namespace {

const QString kWarning = QStringLiteral("You must input the username and password!");
const QString kRegistryError = QStringLiteral("Registry operate error");

QByteArray settingsBytes()
{
    QFile file(platform::settingsFilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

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
    Recorder recorder;
};

TEST_F(LoginDialogTest, OpensWithTheRememberedLogInMaskedAndTheFocusOnThePassword)
{
    remember(QStringLiteral("ann@example.net"), QStringLiteral("hush"));
    TForm7 dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Username and Password!"));
    EXPECT_EQ(dialog.size(), QSize(264, 198));
    EXPECT_EQ(dialog.Edit1->text(), QStringLiteral("ann@example.net"));
    EXPECT_EQ(dialog.Edit2->text(), QStringLiteral("hush"));
    EXPECT_EQ(dialog.Edit2->displayText(), QStringLiteral("$$$$"));
    EXPECT_TRUE(dialog.CheckBox1->isChecked());
    EXPECT_EQ(dialog.focusWidget(), dialog.Edit2);
    EXPECT_TRUE(dialog.Button2->isDefault());
    EXPECT_EQ(dialog.Button1->text(), QStringLiteral("Cancle"));
    EXPECT_TRUE(recorder.messages.isEmpty());

    // Focus order: password, e-mail, Cancle, OK, check box.
    EXPECT_EQ(dialog.Edit2->nextInFocusChain(), dialog.Edit1);
    EXPECT_EQ(dialog.Edit1->nextInFocusChain(), dialog.Button1);
    EXPECT_EQ(dialog.Button1->nextInFocusChain(), dialog.Button2);
    EXPECT_EQ(dialog.Button2->nextInFocusChain(), dialog.CheckBox1);
}

TEST_F(LoginDialogTest, AMissingKeyIsMadeQuietlyAndPrivate)
{
    TForm7 dialog;
    EXPECT_TRUE(recorder.messages.isEmpty());
    EXPECT_TRUE(QFileInfo(platform::settingsFilePath()).isFile());
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(platform::settingsFilePath()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_TRUE(dialog.Edit1->text().isEmpty());
    EXPECT_FALSE(dialog.CheckBox1->isChecked());
}

TEST_F(LoginDialogTest, OkUntickedForgetsThePasswordButKeepsTheAddress)
{
    remember(QStringLiteral("ann@example.net"), QStringLiteral("hush"));
    portal::Credentials taken;
    {
        TForm7 dialog;
        dialog.show();
        dialog.CheckBox1->setChecked(false);
        QTest::mouseClick(dialog.Button2, Qt::LeftButton);
        EXPECT_TRUE(dialog.isHidden());
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        taken = dialog.credentials();
    }
    EXPECT_EQ(taken.email, QStringLiteral("ann@example.net"));
    EXPECT_EQ(taken.password, QStringLiteral("hush"));
    EXPECT_TRUE(recorder.messages.isEmpty());
    EXPECT_FALSE(settingsBytes().contains("QVP1"));

    TForm7 next;
    EXPECT_EQ(next.Edit1->text(), QStringLiteral("ann@example.net"));
    EXPECT_TRUE(next.Edit2->text().isEmpty());
    EXPECT_FALSE(next.CheckBox1->isChecked());
}

TEST_F(LoginDialogTest, OkTickedStoresTheTypedLogInProtected)
{
    // A password kept as text (as an older setup may have left it) is offered as it is...
    ASSERT_TRUE(QDir().mkpath(QFileInfo(platform::settingsFilePath()).absolutePath()));
    {
        QFile file(platform::settingsFilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[General]\npws=old text\n");
    }
    {
        TForm7 dialog;
        EXPECT_EQ(dialog.Edit2->text(), QStringLiteral("old text"));
        EXPECT_TRUE(dialog.CheckBox1->isChecked());
        dialog.show();
        dialog.Edit1->setFocus();
        QTest::keyClicks(dialog.Edit1, QStringLiteral("bob@example.net"));
        QTest::mouseClick(dialog.Button2, Qt::LeftButton);
    }
    // ...and the next OK with the box ticked replaces it with the protected form.
    const QByteArray stored = settingsBytes();
    EXPECT_TRUE(stored.contains("@ByteArray(QVP1"));
    EXPECT_FALSE(stored.contains("old text"));
    TForm7 next;
    EXPECT_EQ(next.Edit1->text(), QStringLiteral("bob@example.net"));
    EXPECT_EQ(next.Edit2->text(), QStringLiteral("old text"));
    EXPECT_TRUE(recorder.messages.isEmpty());
}

TEST_F(LoginDialogTest, EveryCloseWithAnEmptyCredentialWarnsOnceAndCloses)
{
    struct Case {
        const char* name;
        const char* email;
        const char* password;
        std::function<void(TForm7&)> close;
        bool accepted;
    };
    const Case cases[] = {
        {"OK, e-mail empty", "", "pw",
         [](TForm7& d) { QTest::mouseClick(d.Button2, Qt::LeftButton); }, true},
        {"OK, password empty", "a@b", "",
         [](TForm7& d) { QTest::mouseClick(d.Button2, Qt::LeftButton); }, true},
        {"Cancle", "a@b", "pw", [](TForm7& d) { QTest::mouseClick(d.Button1, Qt::LeftButton); },
         false},
        {"title bar", "a@b", "pw", [](TForm7& d) { d.close(); }, false},
    };
    for (const Case& c : cases) {
        recorder.messages.clear();
        const QByteArray before = settingsBytes();
        TForm7 dialog;
        dialog.show();
        dialog.Edit1->setText(QString::fromLatin1(c.email));
        dialog.Edit2->setText(QString::fromLatin1(c.password));
        c.close(dialog);

        EXPECT_TRUE(dialog.isHidden()) << c.name;
        EXPECT_EQ(recorder.messages, QStringList{kWarning}) << c.name;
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
    TForm7 dialog(nullptr, {QStringLiteral("ann@example.net"), QStringLiteral("hush")});
    dialog.show();
    dialog.Edit1->setText(QStringLiteral("other@example.net"));
    QTest::mouseClick(dialog.Button1, Qt::LeftButton);
    EXPECT_EQ(dialog.credentials().email, QStringLiteral("ann@example.net"));
    EXPECT_EQ(dialog.credentials().password, QStringLiteral("hush"));
    EXPECT_TRUE(recorder.messages.isEmpty());
}

TEST_F(LoginDialogTest, EnterInEitherBoxIsOkAndEscDoesNothing)
{
    for (const bool inEmailBox : {false, true}) {
        TForm7 dialog;
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        QLineEdit* box = inEmailBox ? dialog.Edit1 : dialog.Edit2;
        box->setFocus();
        dialog.Edit1->setText(QStringLiteral("a@b"));
        dialog.Edit2->setText(QStringLiteral("pw"));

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
    const QString home = QStringLiteral("http://www.") + platform::portalDomain();
    TForm7 dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.Label4->text(), home);

    QTest::mouseMove(dialog.Label4, QPoint(5, 5));
    EXPECT_EQ(dialog.Label4->cursor().shape(), Qt::PointingHandCursor);

    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
        QTest::mousePress(dialog.Label4, button, {}, QPoint(5, 5));
    EXPECT_EQ(recorder.urls, QStringList(3, home + QStringLiteral("/registration/")));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(recorder.messages.isEmpty());
}

TEST_F(LoginDialogTest, AKeyThatCannotBeUsedIsReportedAtOpeningAndAtOk)
{
    // A folder where the settings file belongs: it exists, but no one can open it as a key.
    ASSERT_TRUE(QDir().mkpath(platform::settingsFilePath()));
    TForm7 dialog;
    EXPECT_EQ(recorder.messages, QStringList{kRegistryError});
    EXPECT_TRUE(dialog.Edit1->text().isEmpty());
    EXPECT_TRUE(dialog.Edit2->text().isEmpty());
    EXPECT_FALSE(dialog.CheckBox1->isChecked());

    dialog.show();
    dialog.Edit1->setText(QStringLiteral("a@b"));
    dialog.Edit2->setText(QStringLiteral("pw"));
    dialog.CheckBox1->setChecked(true);
    QTest::mouseClick(dialog.Button2, Qt::LeftButton);
    EXPECT_EQ(recorder.messages, QStringList(2, kRegistryError));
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
    const std::vector<Case> cases = {
        {QStringLiteral("\u03C9@example.net"), QStringLiteral("pw"),
         QStringLiteral("The e-mail address holds characters that cannot be sent: \u03C9")},
        // The password's characters are never shown.
        {QStringLiteral("ann@example.net"), QStringLiteral("p\u0101ss\U0001F511"),
         QStringLiteral("The password holds characters that cannot be sent.")},
    };
    for (const Case& c : cases) {
        recorder.messages.clear();
        TForm7 dialog;
        dialog.show();
        dialog.Edit1->setText(c.email);
        dialog.Edit2->setText(c.password);
        dialog.CheckBox1->setChecked(true);
        QTest::mouseClick(dialog.Button2, Qt::LeftButton);
        EXPECT_EQ(recorder.messages, QStringList{c.message});
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(dialog.credentials().email.isEmpty());
        EXPECT_TRUE(dialog.credentials().password.isEmpty());
        EXPECT_FALSE(settingsBytes().contains("QVP1"));
    }

    // Typed as letter + combining mark, it is the one character the portal can carry.
    TForm7 dialog;
    dialog.show();
    dialog.Edit1->setText(QStringLiteral("rene\u0301@example.net"));
    dialog.Edit2->setText(QStringLiteral("pw"));
    recorder.messages.clear();
    QTest::mouseClick(dialog.Button2, Qt::LeftButton);
    EXPECT_TRUE(recorder.messages.isEmpty());
    EXPECT_TRUE(dialog.isHidden());
    EXPECT_EQ(portal::loginBody(dialog.credentials().email, dialog.credentials().password),
              QByteArray("username=ren%E9%40example.net&password=pw"));
}

TEST_F(LoginDialogTest, AKeyOpenToOthersIsNotUsed)
{
    remember(QStringLiteral("ann@example.net"), QStringLiteral("hush"));
    ASSERT_EQ(::chmod(QFile::encodeName(platform::userKeyFilePath()).constData(), 0644), 0);
    TForm7 dialog;
    EXPECT_EQ(dialog.Edit1->text(), QStringLiteral("ann@example.net"));
    EXPECT_TRUE(dialog.Edit2->text().isEmpty());
    EXPECT_FALSE(dialog.CheckBox1->isChecked());
    dialog.show();
    dialog.Edit2->setText(QStringLiteral("hush"));
    dialog.CheckBox1->setChecked(true);
    QTest::mouseClick(dialog.Button2, Qt::LeftButton);
    EXPECT_EQ(recorder.messages, QStringList{kRegistryError});
    EXPECT_EQ(dialog.credentials().password, QStringLiteral("hush"));
}

TEST_F(LoginDialogTest, APasswordThatCannotBeProtectedIsNotStoredAndIsReported)
{
    ASSERT_TRUE(QDir().mkpath(platform::userKeyFilePath()));
    TForm7 dialog;
    dialog.show();
    dialog.Edit1->setText(QStringLiteral("a@b"));
    dialog.Edit2->setText(QStringLiteral("plain secret"));
    dialog.CheckBox1->setChecked(true);
    QTest::mouseClick(dialog.Button2, Qt::LeftButton);
    EXPECT_EQ(recorder.messages, QStringList{kRegistryError});
    EXPECT_FALSE(settingsBytes().contains("plain secret"));
    EXPECT_EQ(dialog.credentials().password, QStringLiteral("plain secret"));
}
