#pragma once

#include <QString>

namespace portal {

// Everything the program relies on from the portal: where its pages are, what its forms
// are called, which texts say that a step worked and how its mailbox pages are framed.
// The built-in values are the portal's as the program was made for it; portal.ini may
// change any of them, so a portal that moves a page needs no new program.
struct PortalContract {
    // [Portal]
    QString scheme = QStringLiteral("http"); // "http" or "https"
    QString hostPrefix = QStringLiteral("www");
    // Servers tried at landing besides the base host: hostPrefix + n, n in this range.
    int firstServer = 1;
    int lastServer = 8;

    // [Paths] (each begins with "/"; the express switch carries its query)
    QString loginPath = QStringLiteral("/session.asp");
    QString standardSendPath = QStringLiteral("/sms/ssms.asp");
    QString expressSendPath = QStringLiteral("/sms/xsms.asp");
    QString inboxPath = QStringLiteral("/sms/inbox.asp");
    QString outboxPath = QStringLiteral("/sms/outbox.asp");
    QString expressSwitchPath = QStringLiteral("/members/smsmode.asp?mode=xpress");
    QString standardLandingPath = QStringLiteral("/members/contacts/contacts.asp");
    QString expressLandingPath = QStringLiteral("/sms/xsms.asp");
    QString registrationPath = QStringLiteral("/registration/");

    // [Fields] (written into the bodies as they are; the signature is a whole name=value
    // pair and is left out when empty)
    QString userField = QStringLiteral("username");
    QString passwordField = QStringLiteral("password");
    QString signature = QStringLiteral("smsSig=0");
    QString numbersField = QStringLiteral("smsToNumbers");
    QString messageField = QStringLiteral("smsMessage");
    QString primingNumber = QStringLiteral("123");

    // [Markers] (case-sensitive substrings of a page's text; never empty)
    QString loginAccepted = QStringLiteral("go ahead");
    QString sendFormReady = QStringLiteral("type your message.");
    QString expressReady = QStringLiteral("message the world");
    QString sentPrefix = QStringLiteral("+"); // followed by the number as typed

    // [Mailbox] lines of the portal's own frame around the messages
    int headerLines = 6;
    int footerLines = 7;

    bool operator==(const PortalContract&) const = default;
};

} // namespace portal
