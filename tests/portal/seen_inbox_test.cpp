// SPDX-License-Identifier: GPL-3.0-or-later
// What is kept of the inbox messages seen: keyed fingerprints under a key of the user's own,
// in a file whose name tells no account; an earlier file of plain fingerprints is read once,
// rewritten keyed and removed.

#include "portal/inbox_messages.h"
#include "portal/seen_inbox.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kAccount = QStringLiteral("ann@mail.test");

QStringList printsOf(const QList<QStringList>& messages)
{
    QList<portal::InboxMessage> inbox;
    for (const QStringList& lines : messages) {
        portal::InboxMessage message;
        message.sender = lines.value(0);
        message.text = lines.value(1);
        message.lines = lines;
        inbox << message;
    }
    return portal::seenFingerprints(inbox);
}

const QStringList kCode{QStringLiteral("From +15550100"),
                        QStringLiteral("Your login code is 482913")};
const QStringList kOther{QStringLiteral("From +15550101"), QStringLiteral("see you at 6")};
const QStringList kLater{QStringLiteral("From +15550102"), QStringLiteral("came later")};

// The name the earlier versions gave the account's file: its address, hashed unsalted.
QString plainName(const QString& account)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(account.toUtf8(), QCryptographicHash::Sha256).toHex().left(32));
}

class SeenInboxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        m_saved = qgetenv("XDG_DATA_HOME");
        useHome(m_home.path());
    }
    void TearDown() override { qputenv("XDG_DATA_HOME", m_saved); }

    static void useHome(const QString& home) { qputenv("XDG_DATA_HOME", home.toLocal8Bit()); }
    QString folder() const { return m_home.path() + QStringLiteral("/Quorvalis/inbox-seen"); }
    static QByteArray contents(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_home;
    QByteArray m_saved;
};

TEST_F(SeenInboxTest, WhatIsKeptIsKeyedAndNamesNoAccount)
{
    const QStringList prints = printsOf({kCode, kOther, kCode});
    const portal::SeenInbox seen(kAccount);
    ASSERT_TRUE(seen.write(prints));
    // In the inbox's order, each as often as it was seen.
    EXPECT_EQ(seen.seenAmong(printsOf({kCode, kCode, kOther, kLater})),
              printsOf({kCode, kCode, kOther}));

    // A guess of the message (or of the address) hashed as before matches nothing on disk.
    const QByteArray bytes = contents(seen.path());
    ASSERT_TRUE(bytes.startsWith("QVS2\n")) << bytes.toStdString();
    for (const QString& print : prints)
        EXPECT_FALSE(bytes.contains(print.toLatin1())) << "a plain fingerprint is on disk";
    for (const QString& name : QDir(folder()).entryList(QDir::Files)) {
        EXPECT_NE(name, plainName(kAccount));
        EXPECT_FALSE(name.contains(QStringLiteral("ann")));
    }
    EXPECT_EQ(QFileInfo(seen.path()).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);

    // Another user's key makes other fingerprints of the same messages.
    QTemporaryDir otherHome;
    useHome(otherHome.path());
    const portal::SeenInbox theirs(kAccount);
    ASSERT_TRUE(theirs.write(prints));
    const QList<QByteArray> theirLines = contents(theirs.path()).split('\n');
    for (const QByteArray& line : bytes.split('\n')) {
        if (line.size() == 64) {
            EXPECT_FALSE(theirLines.contains(line));
        }
    }

    // Without the key, what was kept reads as nothing seen: no guess opens it.
    useHome(m_home.path());
    ASSERT_TRUE(QFile::remove(folder() + QStringLiteral("/key")));
    EXPECT_FALSE(portal::SeenInbox(kAccount).seenAmong(prints).has_value());
}

TEST_F(SeenInboxTest, AnEarlierPlainFileIsReadOnceAndRewrittenKeyed)
{
    const QStringList earlier = printsOf({kCode, kOther});
    ASSERT_TRUE(QDir().mkpath(folder()));
    const QString plainFile = folder() + QLatin1Char('/') + plainName(kAccount);
    {
        QFile file(plainFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(earlier.join(QLatin1Char('\n')).toLatin1() + '\n');
    }
    const QStringList now = printsOf({kCode, kCode, kOther, kLater});
    // The same message twice now, once before: seen once.
    const QStringList expected = printsOf({kCode, kOther});

    const portal::SeenInbox seen(QStringLiteral(" ANN@mail.test"));
    EXPECT_EQ(seen.seenAmong(now), expected);
    EXPECT_FALSE(QFile::exists(plainFile)) << "the plain file stays on disk";
    const QByteArray rewritten = contents(seen.path());
    ASSERT_TRUE(rewritten.startsWith("QVS2\n")) << seen.path().toStdString();
    for (const QString& print : earlier)
        EXPECT_FALSE(rewritten.contains(print.toLatin1()));
    // Read again: from the keyed file, the same.
    EXPECT_EQ(seen.seenAmong(now), expected);

    // A plain file that a write finds (the user's own view wrote first) goes too.
    {
        QFile file(plainFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(earlier.join(QLatin1Char('\n')).toLatin1() + '\n');
    }
    ASSERT_TRUE(seen.write(now));
    EXPECT_FALSE(QFile::exists(plainFile));
}

} // namespace
