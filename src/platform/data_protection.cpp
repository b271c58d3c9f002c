#include "platform/data_protection.h"

#include "platform/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sodium.h>

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Reads exactly the key's size; a shorter or longer file is no key of ours.
bool readKey(const QByteArray& path, Key& key)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    qsizetype got = 0;
    bool ok = true;
    while (got < kKeySize) {
        const ssize_t n = ::read(fd, key.data() + got, static_cast<size_t>(kKeySize - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        got += n;
    }
    unsigned char extra = 0;
    if (ok && ::read(fd, &extra, 1) != 0)
        ok = false;
    ::close(fd);
    return ok;
}

// A fresh random key written to a new file (never over an existing one: a key that
// exists but cannot be read may still open what the user stored earlier).
bool createKey(const QByteArray& path, Key& key)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    randombytes_buf(key.data(), kKeySize);
    qsizetype put = 0;
    bool ok = true;
    while (put < kKeySize) {
        const ssize_t n = ::write(fd, key.data() + put, static_cast<size_t>(kKeySize - put));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        put += n;
    }
    if (ok && ::fsync(fd) != 0)
        ok = false;
    if (::close(fd) != 0)
        ok = false;
    if (!ok)
        ::unlink(path.constData()); // a half-written key would lock the user out later
    return ok;
}

bool obtainKey(Key& key, bool createWhenMissing)
{
    const QString filePath = userKeyFilePath();
    const QByteArray native = QFile::encodeName(filePath);
    struct stat info {};
    if (::lstat(native.constData(), &info) == 0)
        return S_ISREG(info.st_mode) && readKey(native, key);
    if (errno != ENOENT || !createWhenMissing)
        return false;
    if (!makePrivateFolders(QFileInfo(filePath).absolutePath()))
        return false;
    return createKey(native, key);
}

} // namespace

QString userKeyFilePath()
{
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/Quorvalis/user.key");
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
