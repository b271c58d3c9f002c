// SPDX-License-Identifier: GPL-3.0-or-later
#include "portal/seen_inbox.h"

#include "platform/data_folder.h"
#include "platform/data_protection.h"
#include "platform/private_files.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QSaveFile>

#include <array>

namespace portal {
namespace {

// The first line of a keyed file; a file without it holds the earlier plain fingerprints.
constexpr char kKeyedHeader[] = "QVS2";
constexpr qsizetype kKeySize = 32;
constexpr qsizetype kPrintSize = 64; // SHA-256 in hex, plain or keyed

QString seenFolder()
{
    return platform::programDataPath(QStringLiteral("inbox-seen"));
}

QString keyPath()
{
    return seenFolder() + QStringLiteral("/key");
}

QString normalised(const QString& account)
{
    return account.trimmed().toLower();
}

std::optional<QByteArray> readKey()
{
    QFile file(keyPath());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const std::optional<QByteArray> key = platform::unprotectData(file.readAll());
    if (!key || key->size() != kKeySize)
        return std::nullopt;
    return key;
}

// The user's fingerprint key; made (and kept protected) when there is none that opens and
// `mayMake`. A key that no longer opens (the data protection's own key was replaced) has
// nothing left to read anyway: it is replaced, and what was seen counts as new once.
std::optional<QByteArray> fingerprintKey(bool mayMake)
{
    if (std::optional<QByteArray> key = readKey())
        return key;
    if (!mayMake || !platform::makePrivateFolders(seenFolder()))
        return std::nullopt;
    std::array<quint32, kKeySize / 4> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    const QByteArray fresh(reinterpret_cast<const char*>(words.data()), kKeySize);
    const std::optional<QByteArray> sealed = platform::protectData(fresh);
    if (!sealed)
        return std::nullopt;
    QSaveFile file(keyPath());
    if (!file.open(QIODevice::WriteOnly))
        return std::nullopt;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(*sealed);
    if (!file.commit())
        return std::nullopt;
    // Read back what is in place now: another copy of the program may have made its own.
    return readKey();
}

QString keyed(const QByteArray& key, const char* purpose, const QString& text)
{
    const QByteArray message = QByteArray(purpose) + '\n' + text.toUtf8();
    return QString::fromLatin1(
        QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha256).toHex());
}

QString keyedPath(const QByteArray& key, const QString& account)
{
    return seenFolder() + QLatin1Char('/') + keyed(key, "account", normalised(account)).left(32);
}

// Where the earlier versions kept the account's plain fingerprints.
QString plainPath(const QString& account)
{
    const QByteArray name =
        QCryptographicHash::hash(normalised(account).toUtf8(), QCryptographicHash::Sha256)
            .toHex()
            .left(32);
    return seenFolder() + QLatin1Char('/') + QString::fromLatin1(name);
}

// The lines of a file that are fingerprints, counted; nothing when it cannot be read or
// is not of the kind asked for.
std::optional<QHash<QString, int>> readPrints(const QString& path, bool keyedFile)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QList<QByteArray> lines = file.readAll().split('\n');
    if ((lines.value(0) == kKeyedHeader) != keyedFile)
        return std::nullopt;
    QHash<QString, int> prints;
    for (const QByteArray& line : lines) {
        if (line.size() == kPrintSize)
            ++prints[QString::fromLatin1(line)];
    }
    return prints;
}

// Those of `fingerprints` among `kept` (as `asKept` writes one), each as often as kept.
template <class AsKept>
QStringList among(const QStringList& fingerprints, QHash<QString, int> kept, AsKept asKept)
{
    QStringList seen;
    for (const QString& print : fingerprints) {
        int& left = kept[asKept(print)];
        if (left > 0) {
            --left;
            seen << print;
        }
    }
    return seen;
}

} // namespace

SeenInbox::SeenInbox(const QString& account) : m_account(account) {}

QString SeenInbox::path() const
{
    const std::optional<QByteArray> key = fingerprintKey(false);
    return key ? keyedPath(*key, m_account) : seenFolder();
}

std::optional<QStringList> SeenInbox::seenAmong(const QStringList& fingerprints) const
{
    if (const std::optional<QByteArray> key = fingerprintKey(false)) {
        if (const auto kept = readPrints(keyedPath(*key, m_account), true)) {
            return among(fingerprints, *kept,
                         [&key](const QString& print) { return keyed(*key, "message", print); });
        }
    }
    const std::optional<QHash<QString, int>> plain = readPrints(plainPath(m_account), false);
    if (!plain)
        return std::nullopt;
    // Read once: kept keyed from now on, and the plain file goes with that write.
    QStringList all;
    for (auto it = plain->cbegin(); it != plain->cend(); ++it) {
        for (int i = 0; i < it.value(); ++i)
            all << it.key();
    }
    (void)write(all);
    return among(fingerprints, *plain, [](const QString& print) { return print; });
}

bool SeenInbox::write(const QStringList& fingerprints) const
{
    const std::optional<QByteArray> key = fingerprintKey(true);
    if (!key)
        return false;
    QSaveFile file(keyedPath(*key, m_account));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(QByteArray(kKeyedHeader) + '\n');
    for (const QString& print : fingerprints)
        file.write(keyed(*key, "message", print).toLatin1() + '\n');
    if (!file.commit())
        return false;
    // Nothing readable of a seen message stays on disk: an earlier plain file goes.
    QFile::remove(plainPath(m_account));
    return true;
}

} // namespace portal
