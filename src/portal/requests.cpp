#include "portal/requests.h"

#include "platform/charset.h"

namespace portal {

QString portalUrl(const QString& domain, const QString& serverSuffix, const char* path)
{
    return QStringLiteral("http://www") + serverSuffix + QLatin1Char('.') + domain +
           QLatin1String(path);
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

QByteArray loginBody(const QString& email, const QString& password)
{
    return "username=" + encodeFormValue(email) + "&password=" + encodeFormValue(password);
}

QByteArray sendBody(const QString& number, const QString& message)
{
    return "smsSig=0&smsToNumbers=" + encodeFormValue(number) +
           "&smsMessage=" + encodeFormValue(message);
}

QByteArray primingBody()
{
    return QByteArrayLiteral("smsToNumbers=123");
}

} // namespace portal
