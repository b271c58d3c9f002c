#include "portal/requests.h"

#include "platform/charset.h"

namespace portal {

namespace {

// Names and constant values go into a body as they are, in the single-byte set.
QByteArray literal(const QString& text)
{
    return platform::toAnsi(text);
}

} // namespace

QString portalUrl(const QString& domain, const QString& serverSuffix, const QString& path,
                  const PortalContract& contract)
{
    return contract.scheme + QStringLiteral("://") + contract.hostPrefix + serverSuffix +
           QLatin1Char('.') + domain + path;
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
    if (!contract.signature.isEmpty())
        body = literal(contract.signature) + '&';
    return body + literal(contract.numbersField) + '=' + encodeFormValue(number) + '&' +
           literal(contract.messageField) + '=' + encodeFormValue(message);
}

QByteArray primingBody(const PortalContract& contract)
{
    return literal(contract.numbersField) + '=' + literal(contract.primingNumber);
}

} // namespace portal
