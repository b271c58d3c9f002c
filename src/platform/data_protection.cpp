// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/data_protection.h"

#include "platform/data_folder.h"
#include "platform/key_file.h"

#include <QDir>

#include <sodium.h>

#include <array>
#include <cstring>

namespace platform {
namespace {

constexpr char kMagic[] = "QVP1";
constexpr qsizetype kMagicSize = 4;
constexpr qsizetype kNonceSize = crypto_secretbox_NONCEBYTES;
constexpr qsizetype kMacSize = crypto_secretbox_MACBYTES;
constexpr qsizetype kKeySize = crypto_secretbox_KEYBYTES;

static_assert(crypto_secretbox_NONCEBYTES == 24);
static_assert(crypto_secretbox_KEYBYTES == 32);

// Holds the key only as long as one operation needs it, and wipes it on the way out.
class Key {
public:
    Key() = default;
    ~Key() { sodium_memzero(m_bytes.data(), m_bytes.size()); }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;

    unsigned char* data() { return m_bytes.data(); }
    const unsigned char* data() const { return m_bytes.data(); }

private:
    std::array<unsigned char, kKeySize> m_bytes{};
};

bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// The user's key. Only when writing is allowed is a missing key made, or a key file
// shorter than a key (it never protected anything) replaced. Whatever else stands there
// is left alone: a key that exists but cannot be trusted may still be the one the user's
// data was made under.
bool obtainKey(Key& key, bool mayWrite)
{
    const QString path = userKeyFilePath();
    KeyFileRead read = readKeyFile(path, key.data(), kKeySize);
    if (read == KeyFileRead::Read)
        return true;
    if (read == KeyFileRead::Refused || !mayWrite)
        return false;
    Key fresh;
    randombytes_buf(fresh.data(), kKeySize);
    (void)installKeyFile(path, fresh.data(), kKeySize, read == KeyFileRead::TooShort);
    // Read back what is in place now: another copy of the program may have put its own.
    read = readKeyFile(path, key.data(), kKeySize);
    return read == KeyFileRead::Read;
}

} // namespace

QString userKeyFilePath()
{
    return platform::programDataPath(QStringLiteral("user.key"));
}

std::optional<QByteArray> protectData(const QByteArray& plain)
{
    if (!sodiumReady())
        return std::nullopt;
    Key key;
    if (!obtainKey(key, true))
        return std::nullopt;

    QByteArray out(kMagicSize + kNonceSize + kMacSize + plain.size(), Qt::Uninitialized);
    memcpy(out.data(), kMagic, kMagicSize);
    auto* nonce = reinterpret_cast<unsigned char*>(out.data() + kMagicSize);
    randombytes_buf(nonce, kNonceSize);
    crypto_secretbox_easy(nonce + kNonceSize,
                          reinterpret_cast<const unsigned char*>(plain.constData()),
                          static_cast<unsigned long long>(plain.size()), nonce, key.data());
    return out;
}

std::optional<QByteArray> unprotectData(const QByteArray& protectedData)
{
    constexpr qsizetype kOverhead = kMagicSize + kNonceSize + kMacSize;
    if (protectedData.size() < kOverhead || !protectedData.startsWith(kMagic))
        return std::nullopt;
    if (!sodiumReady())
        return std::nullopt;
    Key key;
    if (!obtainKey(key, false))
        return std::nullopt;

    const auto* nonce =
        reinterpret_cast<const unsigned char*>(protectedData.constData() + kMagicSize);
    const unsigned char* cipher = nonce + kNonceSize;
    const qsizetype cipherSize = protectedData.size() - kMagicSize - kNonceSize;
    QByteArray plain(cipherSize - kMacSize, Qt::Uninitialized);
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), cipher,
                                   static_cast<unsigned long long>(cipherSize), nonce,
                                   key.data()) != 0) {
        sodium_memzero(plain.data(), static_cast<size_t>(plain.size()));
        return std::nullopt;
    }
    return plain;
}

} // namespace platform
