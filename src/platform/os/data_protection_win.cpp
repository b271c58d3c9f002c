// SPDX-License-Identifier: GPL-3.0-or-later
// Per-user protection through the platform's own data protection (DPAPI): only the same
// user account can turn the bytes back. The protected form carries the same "QVP1"
// prefix as elsewhere, so a value from another platform is simply not ours to open.
#include "platform/data_protection.h"

#include <windows.h>

#include <dpapi.h>

namespace platform {
namespace {

const QByteArray kPrefix = QByteArrayLiteral("QVP1");

std::optional<QByteArray> transform(const QByteArray& in, bool protect)
{
    DATA_BLOB input{static_cast<DWORD>(in.size()),
                    reinterpret_cast<BYTE*>(const_cast<char*>(in.constData()))};
    DATA_BLOB output{};
    const BOOL ok = protect ? CryptProtectData(&input, nullptr, nullptr, nullptr, nullptr,
                                               CRYPTPROTECT_UI_FORBIDDEN, &output)
                            : CryptUnprotectData(&input, nullptr, nullptr, nullptr, nullptr,
                                                 CRYPTPROTECT_UI_FORBIDDEN, &output);
    if (!ok)
        return std::nullopt;
    QByteArray bytes(reinterpret_cast<const char*>(output.pbData),
                     static_cast<qsizetype>(output.cbData));
    SecureZeroMemory(output.pbData, output.cbData);
    LocalFree(output.pbData);
    return bytes;
}

} // namespace

QString userKeyFilePath()
{
    return {}; // the key is the user account's own, kept by the platform
}

std::optional<QByteArray> protectData(const QByteArray& plain)
{
    const std::optional<QByteArray> sealed = transform(plain, true);
    if (!sealed)
        return std::nullopt;
    return kPrefix + *sealed;
}

std::optional<QByteArray> unprotectData(const QByteArray& protectedData)
{
    if (!protectedData.startsWith(kPrefix))
        return std::nullopt;
    return transform(protectedData.mid(kPrefix.size()), false);
}

} // namespace platform
