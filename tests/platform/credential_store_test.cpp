// SPDX-License-Identifier: GPL-3.0-or-later
#include "key_dir_fixture.h"

#include "platform/credential_store.h"
#include "platform/data_protection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <sys/stat.h>

using platform::CredentialStore;

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

class CredentialStoreTest : public PrivateHomeTest {
protected:
    QString path() const { return platform::settingsFilePath(); }
};

TEST_F(CredentialStoreTest, AMissingKeyIsMadeEmptyAndPrivate)
{
    EXPECT_EQ(path(), home() + QStringLiteral("/config/Dunmere/Quorvalis.conf"));
    CredentialStore store;
    ASSERT_TRUE(store.open());
    EXPECT_TRUE(QFileInfo(path()).isFile());
    EXPECT_EQ(modeOf(path()), 0600);
    EXPECT_EQ(modeOf(QFileInfo(path()).absolutePath()), 0700);
    EXPECT_EQ(store.user(), QString());
    EXPECT_EQ(store.password(), QString());
}

TEST_F(CredentialStoreTest, ARememberedPasswordIsStoredProtectedAndReadBack)
{
    const QString password = QStringLiteral("s3cret, with comma & =");
    {
        CredentialStore store;
        ASSERT_TRUE(store.open());
        ASSERT_TRUE(store.storeUser(QStringLiteral("ann@example.net")));
        ASSERT_TRUE(store.storePassword(password));
    }
    const QByteArray onDisk = fileBytes(path());
    EXPECT_TRUE(onDisk.contains("@ByteArray(QVP1")) << onDisk.toStdString();
    EXPECT_FALSE(onDisk.contains("s3cret"));
    EXPECT_EQ(modeOf(path()), 0600);

    CredentialStore again;
    ASSERT_TRUE(again.open());
    EXPECT_EQ(again.user(), QStringLiteral("ann@example.net"));
    EXPECT_EQ(again.password(), password);

    // Forgetting writes an empty text value and keeps the address.
    ASSERT_TRUE(again.forgetPassword());
    CredentialStore third;
    ASSERT_TRUE(third.open());
    EXPECT_EQ(third.password(), QString());
    EXPECT_EQ(third.user(), QStringLiteral("ann@example.net"));
    const QSettings raw(path(), QSettings::IniFormat);
    EXPECT_EQ(raw.value(QStringLiteral("pws")).typeId(), QMetaType::QString);
    EXPECT_TRUE(raw.contains(QStringLiteral("pws")));
}

// Each log-in stores what the dialog holds; on most log-ins nothing has changed, and then
// the file is not replaced (a synced replace costs the log-in milliseconds). A clear-text
// password of an older version is always written again, protected.
TEST_F(CredentialStoreTest, StoringWhatIsAlreadyStoredLeavesTheFileAlone)
{
    const auto inode = [this] {
        struct stat info {};
        return ::stat(QFile::encodeName(path()).constData(), &info) == 0 ? info.st_ino : 0;
    };
    {
        CredentialStore store;
        ASSERT_TRUE(store.open());
        ASSERT_TRUE(store.storeUser(QStringLiteral("ann@example.net")));
        ASSERT_TRUE(store.storePassword(QStringLiteral("first")));
    }
    const auto written = inode();
    const QByteArray bytes = fileBytes(path());
    {
        CredentialStore store;
        ASSERT_TRUE(store.open());
        EXPECT_TRUE(store.storeUser(QStringLiteral("ann@example.net")));
        EXPECT_TRUE(store.storePassword(QStringLiteral("first")));
    }
    EXPECT_EQ(inode(), written);
    EXPECT_EQ(fileBytes(path()), bytes);

    // A changed password is written; so is forgetting, once.
    CredentialStore store;
    ASSERT_TRUE(store.open());
    ASSERT_TRUE(store.storePassword(QStringLiteral("second")));
    EXPECT_NE(fileBytes(path()), bytes);
    EXPECT_EQ(store.password(), QStringLiteral("second"));
    ASSERT_TRUE(store.forgetPassword());
    const auto forgotten = inode();
    EXPECT_TRUE(store.forgetPassword());
    EXPECT_EQ(inode(), forgotten);
    EXPECT_EQ(store.password(), QString());

    // The same password in clear text, as an older version left it, is protected now.
    writeFile(path(), "[General]\nUser=ann@example.net\npws=first\n");
    CredentialStore older;
    ASSERT_TRUE(older.open());
    ASSERT_TRUE(older.storePassword(QStringLiteral("first")));
    const QByteArray onDisk = fileBytes(path());
    EXPECT_TRUE(onDisk.contains("@ByteArray(QVP1")) << onDisk.toStdString();
    EXPECT_FALSE(onDisk.contains("pws=first"));
}

TEST_F(CredentialStoreTest, StoredValuesAreReadAsTheirTypeSays)
{
    const auto otherKeySealed = [] {
        // Sealed under a key that is then replaced: as if another account stored it.
        const QByteArray sealed = *platform::protectData("elsewhere");
        QFile::remove(platform::userKeyFilePath());
        return sealed;
    }();
    ASSERT_TRUE(platform::protectData("make a new key").has_value());

    struct Case {
        const char* line;
        QString expected;
    };
    const Case cases[] = {
        // A clear text is never taken for the password: it is not the protected form.
        {"pws=plain text", QString()},
        {"pws=\"a, b\"", QString()},
        {"pws=a, b", QString()},
        {"pws=", QString()},
        {"", QString()},
        {"pws=@ByteArray()", QString()},
        {"pws=@ByteArray(QVP1garbage)", QString()},
    };
    for (const Case& c : cases) {
        writeFile(path(), QByteArray("[General]\nUser=bob\n") + c.line + '\n');
        CredentialStore store;
        ASSERT_TRUE(store.open()) << c.line;
        EXPECT_EQ(store.password(), c.expected) << c.line;
        EXPECT_EQ(store.user(), QStringLiteral("bob")) << c.line;
    }

    {
        QSettings raw(path(), QSettings::IniFormat);
        raw.setValue(QStringLiteral("pws"), otherKeySealed);
    }
    CredentialStore store;
    ASSERT_TRUE(store.open());
    EXPECT_EQ(store.password(), QString());
}

TEST_F(CredentialStoreTest, AKeyThatCannotBeOpenedStoresNothing)
{
    // A folder standing where the settings file belongs: it exists but cannot be used,
    // whoever runs the test.
    ASSERT_TRUE(QDir().mkpath(path()));
    CredentialStore store;
    EXPECT_FALSE(store.open());
    EXPECT_FALSE(store.isOpen());
    EXPECT_EQ(store.user(), QString());
    EXPECT_EQ(store.password(), QString());
    EXPECT_FALSE(store.storeUser(QStringLiteral("x")));
    EXPECT_FALSE(store.storePassword(QStringLiteral("x")));
    EXPECT_FALSE(store.forgetPassword());
    EXPECT_TRUE(QFileInfo(path()).isDir());
}

TEST_F(CredentialStoreTest, WithoutAUsableDataKeyThePasswordIsNeverWrittenInClear)
{
    writeFile(path(), "[General]\npws=old\n");
    ASSERT_TRUE(QDir().mkpath(platform::userKeyFilePath()));
    CredentialStore store;
    ASSERT_TRUE(store.open());
    EXPECT_FALSE(store.storePassword(QStringLiteral("fresh secret")));
    EXPECT_FALSE(fileBytes(path()).contains("fresh"));
    // The user asked to remember: the clear text of an older version does not stay either.
    EXPECT_FALSE(fileBytes(path()).contains("old"));
    EXPECT_EQ(store.password(), QString());
}
