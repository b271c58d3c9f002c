#include "key_dir_fixture.h"

#include "platform/data_protection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

using platform::protectData;
using platform::unprotectData;
using platform::userKeyFilePath;

using DataProtection = PrivateHomeTest;

TEST_F(DataProtection, RoundTripUnderAFreshPrivateKey)
{
    EXPECT_EQ(userKeyFilePath(), home() + QStringLiteral("/data/Quorvalis/user.key"));
    ASSERT_FALSE(QFile::exists(userKeyFilePath()));

    const QByteArray secret("p@ss w\xc3\xb6rd&=+%");
    const auto sealed = protectData(secret);
    ASSERT_TRUE(sealed.has_value());
    EXPECT_TRUE(sealed->startsWith("QVP1"));
    EXPECT_EQ(sealed->size(), 4 + 24 + 16 + secret.size());
    EXPECT_FALSE(sealed->contains(secret));
    EXPECT_EQ(unprotectData(*sealed), secret);

    // A fresh nonce every time: equal secrets never look alike when stored.
    EXPECT_NE(protectData(secret), sealed);
    EXPECT_EQ(unprotectData(*protectData(QByteArray())), QByteArray());

    EXPECT_EQ(fileBytes(userKeyFilePath()).size(), 32);
    EXPECT_EQ(modeOf(userKeyFilePath()), 0600);
    EXPECT_EQ(modeOf(QFileInfo(userKeyFilePath()).absolutePath()), 0700);
}

TEST_F(DataProtection, DataThatIsNotOursOpensToNothing)
{
    const auto sealed = protectData("secret");
    ASSERT_TRUE(sealed.has_value());

    QByteArray flipped = *sealed;
    flipped[flipped.size() - 1] = static_cast<char>(flipped.back() ^ 0x01);
    QByteArray otherPrefix = *sealed;
    otherPrefix[3] = '2';

    const QList<QByteArray> cases = {
        flipped,
        otherPrefix,
        sealed->left(4 + 24 + 15), // shorter than nonce and tag
        sealed->left(sealed->size() - 1),
        QByteArray("QVP1"),
        QByteArray(),
        QByteArray("secret"),
    };
    for (const QByteArray& data : cases)
        EXPECT_FALSE(unprotectData(data).has_value()) << data.toHex().toStdString();

    // Another user's key: the same bytes no longer open.
    ASSERT_TRUE(QFile::remove(userKeyFilePath()));
    ASSERT_TRUE(protectData("new key").has_value());
    EXPECT_FALSE(unprotectData(*sealed).has_value());
}

TEST_F(DataProtection, WithoutAUsableKeyNothingIsProtectedOrOpenedAndNoKeyIsReplaced)
{
    const auto sealed = protectData("secret");
    ASSERT_TRUE(sealed.has_value());
    const QByteArray key = fileBytes(userKeyFilePath());

    // A key of the wrong size is no key; it is kept, not overwritten.
    QFile file(userKeyFilePath());
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("x");
    file.close();
    EXPECT_FALSE(protectData("secret").has_value());
    EXPECT_FALSE(unprotectData(*sealed).has_value());
    EXPECT_EQ(fileBytes(userKeyFilePath()), key + "x");

    // Something that cannot be read as a file stands where the key belongs.
    ASSERT_TRUE(QFile::remove(userKeyFilePath()));
    ASSERT_TRUE(QDir().mkpath(userKeyFilePath()));
    EXPECT_FALSE(protectData("secret").has_value());
    EXPECT_FALSE(unprotectData(*sealed).has_value());
    EXPECT_TRUE(QFileInfo(userKeyFilePath()).isDir());
}

TEST_F(DataProtection, OpeningNeverMakesAKey)
{
    const QByteArray lookalike = QByteArray("QVP1") + QByteArray(24 + 16 + 3, 'a');
    EXPECT_FALSE(unprotectData(lookalike).has_value());
    EXPECT_FALSE(QFile::exists(userKeyFilePath()));
}
