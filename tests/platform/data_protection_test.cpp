// SPDX-License-Identifier: GPL-3.0-or-later
#include "key_dir_fixture.h"

#include "platform/data_protection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using platform::protectData;
using platform::unprotectData;
using platform::userKeyFilePath;

using DataProtection = PrivateHomeTest;

// The first protectData call creates the key file under the fixture's private data folder, and
// later calls use that same key. The test then checks the stored layout, the way back and the
// permissions of what was created.
TEST_F(DataProtection, RoundTripUnderAFreshPrivateKey)
{
    EXPECT_EQ(userKeyFilePath(), home() + QStringLiteral("/data/Quorvalis/user.key"));
    // Proves that the key checked at the end was made by protectData and was not there before.
    ASSERT_FALSE(QFile::exists(userKeyFilePath()));

    const QByteArray secret("p@ss w\xc3\xb6rd&=+%");
    const auto sealed = protectData(secret);
    ASSERT_TRUE(sealed.has_value());
    EXPECT_TRUE(sealed->startsWith("QVP1"));
    // Prefix, nonce and tag add 44 bytes and the ciphertext is as long as the secret: 14 bytes
    // here, so 58 in all.
    EXPECT_EQ(sealed->size(), 4 + 24 + 16 + secret.size());
    EXPECT_FALSE(sealed->contains(secret));
    EXPECT_EQ(unprotectData(*sealed), secret);

    // A fresh nonce every time: equal secrets never look alike when stored.
    EXPECT_NE(protectData(secret), sealed);
    // An empty secret still opens to a value. Comparing the optional with an empty array would
    // fail if it held nothing, so this tells an empty secret from a refusal.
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
    // One changed bit leaves the prefix and the length valid, so the refusal has to come from the
    // authentication check.
    flipped[flipped.size() - 1] = static_cast<char>(flipped.back() ^ 0x01);
    QByteArray otherPrefix = *sealed;
    // Turns the prefix QVP1 into QVP2 and leaves the rest intact.
    otherPrefix[3] = '2';

    // The sealed text is 4 + 24 + 16 + 6 = 50 bytes. Cutting it to 43 leaves less than the 44 an
    // empty secret needs, while 49 is long enough to parse and must fail authentication.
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
    // Makes the replacement key. Without this call the next check would pass merely because no key
    // exists, not because the key is a different one.
    ASSERT_TRUE(protectData("new key").has_value());
    EXPECT_FALSE(unprotectData(*sealed).has_value());
}

// Damages the key in two ways, too long and not a file, and checks that both directions refuse
// while what stands at the key's path stays as it was.
TEST_F(DataProtection, WithoutAUsableKeyNothingIsProtectedOrOpenedAndNoKeyIsReplaced)
{
    const auto sealed = protectData("secret");
    ASSERT_TRUE(sealed.has_value());
    const QByteArray key = fileBytes(userKeyFilePath());

    // A key of the wrong size is no key; it is kept, not overwritten.
    QFile file(userKeyFilePath());
    // Appending makes the file 33 bytes, one more than a key. A key that is too long is kept,
    // unlike one cut short, which protectData replaces.
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("x");
    file.close();
    EXPECT_FALSE(protectData("secret").has_value());
    EXPECT_FALSE(unprotectData(*sealed).has_value());
    EXPECT_EQ(fileBytes(userKeyFilePath()), key + "x");

    // Something that cannot be read as a file stands where the key belongs.
    ASSERT_TRUE(QFile::remove(userKeyFilePath()));
    // Makes a folder at the key's own path, which fails to open as a file even for root, so the
    // result doesn't depend on who runs the test.
    ASSERT_TRUE(QDir().mkpath(userKeyFilePath()));
    EXPECT_FALSE(protectData("secret").has_value());
    EXPECT_FALSE(unprotectData(*sealed).has_value());
    EXPECT_TRUE(QFileInfo(userKeyFilePath()).isDir());
}

TEST_F(DataProtection, OpeningNeverMakesAKey)
{
    // With the right prefix and 47 bytes, this is long enough to look sealed, so its form alone
    // doesn't rule it out before a key is needed.
    const QByteArray lookalike = QByteArray("QVP1") + QByteArray(24 + 16 + 3, 'a');
    EXPECT_FALSE(unprotectData(lookalike).has_value());
    EXPECT_FALSE(QFile::exists(userKeyFilePath()));
}

TEST_F(DataProtection, AKeyIsTrustedOnlyWhenPrivateToTheUserAndIsNeverReplaced)
{
    const auto sealed = protectData("secret");
    ASSERT_TRUE(sealed.has_value());
    const QString key = userKeyFilePath();
    const QString folder = QFileInfo(key).absolutePath();
    const QByteArray nativeKey = QFile::encodeName(key);
    const QByteArray nativeFolder = QFile::encodeName(folder);
    const QByteArray keyBytes = fileBytes(key);

    // Each case spoils one property of the same key and then undoes it. The cases share that key,
    // so a mend that left something behind would upset the cases after it.
    struct Case {
        const char* what;
        std::function<void()> spoil;
        std::function<void()> mend;
    };
    // Lies outside the key's folder, so the real key can be set aside while something else takes
    // its place.
    const QString moved = home() + QStringLiteral("/moved.key");
    std::vector<Case> cases = {
        {"group may read", [&] { ::chmod(nativeKey, 0640); }, [&] { ::chmod(nativeKey, 0600); }},
        {"others may read", [&] { ::chmod(nativeKey, 0604); }, [&] { ::chmod(nativeKey, 0600); }},
        {"folder writable by others", [&] { ::chmod(nativeFolder, 0777); },
         [&] { ::chmod(nativeFolder, 0700); }},
        {"folder writable by the group", [&] { ::chmod(nativeFolder, 0770); },
         [&] { ::chmod(nativeFolder, 0700); }},
        {"a link to the key",
         [&] {
             ASSERT_TRUE(QFile::rename(key, moved));
             // The link leads to the right bytes with mode 0600, so the refusal is for the link
             // itself.
             ASSERT_TRUE(QFile::link(moved, key));
         },
         [&] {
             // Removes the link and not its target, so the key can then be moved back.
             ASSERT_TRUE(QFile::remove(key));
             ASSERT_TRUE(QFile::rename(moved, key));
         }},
        // Opened without waiting: a FIFO never hangs the program.
        {"a fifo",
         [&] {
             ASSERT_TRUE(QFile::rename(key, moved));
             // Mode 0600 keeps permissions from being the reason for refusal. A plain blocking
             // open for reading would wait here until a writer came.
             ASSERT_EQ(::mkfifo(nativeKey, 0600), 0);
         },
         [&] {
             ASSERT_TRUE(QFile::remove(key));
             ASSERT_TRUE(QFile::rename(moved, key));
         }},
    };
    // Only root can hand a file to another user.
    if (::geteuid() == 0)
        cases.push_back({"owned by someone else",
                         [&] { ASSERT_EQ(::chown(nativeKey, 65534, 65534), 0); },
                         [&] { ASSERT_EQ(::chown(nativeKey, 0, 0), 0); }});
    // The key's folder must be the user's own: its owner could open it to writing at will.
    if (::geteuid() == 0)
        cases.push_back({"folder owned by someone else",
                         [&] { ASSERT_EQ(::chown(nativeFolder, 65534, 65534), 0); },
                         [&] { ASSERT_EQ(::chown(nativeFolder, 0, 0), 0); }});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.spoil();
        EXPECT_FALSE(unprotectData(*sealed).has_value());
        // Sealing must fail too, rather than make a fresh key in place of the distrusted one,
        // which would leave earlier data unreadable.
        EXPECT_FALSE(protectData("other").has_value());
        c.mend();
        // The same bytes, and old data that opens again, show that the refusals above changed
        // nothing.
        EXPECT_EQ(fileBytes(key), keyBytes);
        EXPECT_EQ(unprotectData(*sealed), QByteArray("secret"));
    }
}

TEST_F(DataProtection, AShortKeyIsReplacedWholeAndNothingIsLeftBeside)
{
    // A key cut short (a crash while an older version wrote it) never protected anything.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(userKeyFilePath()).absolutePath()));
    // mkpath takes its mode from the umask, which may let the group write. Setting 0700 here, and
    // 0600 on the key below, leaves the length as the only thing wrong.
    ASSERT_EQ(::chmod(QFile::encodeName(QFileInfo(userKeyFilePath()).absolutePath()), 0700), 0);
    {
        // The inner scope closes the file, so the ten bytes are on disk before the key is read.
        QFile file(userKeyFilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(10, 'k'));
    }
    ASSERT_EQ(::chmod(QFile::encodeName(userKeyFilePath()), 0600), 0);
    // Opening alone never makes or replaces a key.
    EXPECT_FALSE(unprotectData(QByteArray("QVP1") + QByteArray(24 + 16 + 3, 'a')).has_value());
    EXPECT_EQ(fileBytes(userKeyFilePath()).size(), 10);

    // Sealing, unlike opening, may replace the short key: the file grows from 10 bytes to the full
    // 32.
    const auto sealed = protectData("secret");
    ASSERT_TRUE(sealed.has_value());
    EXPECT_EQ(unprotectData(*sealed), QByteArray("secret"));
    EXPECT_EQ(fileBytes(userKeyFilePath()).size(), 32);
    EXPECT_EQ(modeOf(userKeyFilePath()), 0600);
    // Only the key stands in its folder: the temporary file it was written to is gone.
    EXPECT_EQ(QDir(QFileInfo(userKeyFilePath()).absolutePath())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("user.key")});
}
