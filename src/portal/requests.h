#pragma once

#include <QByteArray>
#include <QString>

namespace portal {

inline constexpr char kLoginPath[] = "/session.asp";
inline constexpr char kStandardSendPath[] = "/sms/ssms.asp";
inline constexpr char kExpressSendPath[] = "/sms/xsms.asp";
inline constexpr char kInboxPath[] = "/sms/inbox.asp";
inline constexpr char kOutboxPath[] = "/sms/outbox.asp";
inline constexpr char kExpressSwitchPath[] = "/members/smsmode.asp?mode=xpress";
inline constexpr char kContactsLandingPath[] = "/members/contacts/contacts.asp";
inline constexpr char kRegistrationPath[] = "/registration/";

// "http://www" + suffix + "." + domain + path. The base host takes the empty suffix.
QString portalUrl(const QString& domain, const QString& serverSuffix, const char* path);

// Form-value encoding: the text in the single-byte set, then letters, digits and "*-._"
// as they are, a space as "%20", every other byte as "%XX" in upper-case hex.
QByteArray encodeFormValue(const QString& value);

// "username=" + e-mail + "&password=" + password, values encoded.
QByteArray loginBody(const QString& email, const QString& password);
// "smsSig=0&smsToNumbers=" + number + "&smsMessage=" + message, values encoded.
QByteArray sendBody(const QString& number, const QString& message);
// Exactly "smsToNumbers=123".
QByteArray primingBody();

} // namespace portal
