// SPDX-License-Identifier: GPL-3.0-or-later
#include "portal/requests.h"

#include "platform/charset.h"

#include <QUrl>

namespace portal {

namespace {

// Field names go into a body as they are, in the single-byte set (the contract file lets
// through no character that could end a name).
QByteArray literal(const QString& text)
{
    return platform::toAnsi(text);
}

} // namespace

QString portalUrl(const QString& domain, const QString& serverSuffix, const QString& path,
                  const PortalContract& contract)
{
    const QString host = contract.hostPrefix + serverSuffix + QLatin1Char('.') + domain;
    QString url = contract.scheme + QStringLiteral("://") + host + path;
    // Pieces that are not plain host-name labels can make the address lead to another
    // host ("evil.example/" or "x@evil.example" as a prefix): such an address is never
    // built, so nothing can be sent there.
    const QUrl parsed(url);
    const bool portalHost = parsed.isValid() && parsed.scheme() == contract.scheme &&
                            parsed.userInfo().isEmpty() && parsed.port() == -1 &&
                            parsed.host(QUrl::FullyEncoded) == host.toLower();
    return portalHost ? url : QString();
}

QByteArray encodeFormValue(const QString& value)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    const QByteArray bytes = platform::toAnsi(value);
    QByteArray out;
    out.reserve(bytes.size() * 3);
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        const bool plain = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') ||
                           (b >= '0' && b <= '9') || b == '*' || b == '-' || b == '.' || b == '_';
        if (plain) {
            out.append(ch);
        } else {
            out.append('%');
            out.append(kHex[b >> 4]);
            out.append(kHex[b & 0x0F]);
        }
    }
    return out;
}

QByteArray loginBody(const QString& email, const QString& password, const PortalContract& contract)
{
    return literal(contract.userField) + '=' + encodeFormValue(email) + '&' +
           literal(contract.passwordField) + '=' + encodeFormValue(password);
}

QByteArray sendBody(const QString& number, const QString& message, const PortalContract& contract)
{
    QByteArray body;
    if (!contract.signature.isEmpty()) {
        // Its value is encoded like any other, so it can never add a field of its own.
        const qsizetype equals = contract.signature.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? contract.signature : contract.signature.left(equals);
        const QString value = equals < 0 ? QString() : contract.signature.mid(equals + 1);
        body = literal(name) + '=' + encodeFormValue(value) + '&';
    }
    return body + literal(contract.numbersField) + '=' + encodeFormValue(number) + '&' +
           literal(contract.messageField) + '=' + encodeFormValue(message);
}

QByteArray primingBody(const PortalContract& contract)
{
    return literal(contract.numbersField) + '=' + encodeFormValue(contract.primingNumber);
}

} // namespace portal
