// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace portal {

// The portal's own paths, as the program was made for it: the contract's built-in values.
inline constexpr char kLoginPath[] = "/session.asp";
inline constexpr char kStandardSendPath[] = "/sms/ssms.asp";
inline constexpr char kExpressSendPath[] = "/sms/xsms.asp";
inline constexpr char kInboxPath[] = "/sms/inbox.asp";
inline constexpr char kOutboxPath[] = "/sms/outbox.asp";
inline constexpr char kExpressSwitchPath[] = "/members/smsmode.asp?mode=xpress";
inline constexpr char kContactsLandingPath[] = "/members/contacts/contacts.asp";
inline constexpr char kRegistrationPath[] = "/registration/";
// Lines of the portal's frame around the messages of a mailbox page.
inline constexpr int kMailboxHeaderLines = 6;
inline constexpr int kMailboxFooterLines = 7;
// The longest message a send takes, in characters, unless portal.ini says otherwise.
inline constexpr int kMessageLimit = 1600;

// How the portal counts what a message costs: by the GSM rules (7-bit alphabet or Unicode,
// 160/153 or 70/67 a part), or characters only.
enum class PartCounting { Gsm, Characters };

// The form in which the portal wants a number: as the user typed it, or parsed for a
// region and written in the national form, the international dialling form or E.164.
enum class NumberFormat { AsTyped, National, International, E164 };

// How a mailbox page lists its messages: told apart by the page itself (blocks where it
// separates them by blank lines, else one a line), or as portal.ini says.
enum class MessageListing { Found, Blocks, Lines };

// The listing of one mailbox page, and an optional pattern (a regular expression with the
// named groups "sender" or "recipient", "time" when the page shows one, and "text") that
// reads each message: each line in a one-a-line listing, a block's lines joined by line
// feeds otherwise.
struct MailboxLayout {
    MessageListing listing = MessageListing::Found;
    QString pattern;

    bool operator==(const MailboxLayout&) const = default;
};

// Everything the program relies on from the portal: where its pages are, what its forms
// are called, which texts say that a step worked and how its mailbox pages are framed.
// The built-in values are the portal's as the program was made for it; portal.ini may
// change any of them, so a portal that moves a page needs no new program.
struct PortalContract {
    // [Portal]
    // "https" unless portal.ini says "http": the log-in carries the password, and nothing
    // but a written choice sends it in clear.
    QString scheme = QStringLiteral("https");
    QString hostPrefix = QStringLiteral("www"); // one host-name label
    // Servers tried at landing besides the base host: hostPrefix + n, n in this range.
    int firstServer = 1;
    int lastServer = 8;
    // The longest message, in characters, the portal takes.
    int messageLimit = kMessageLimit;
    PartCounting counting = PartCounting::Gsm;
    // Characters a part holds, whatever they are; 0: the counting's own rule.
    int partLength = 0;
    NumberFormat numberFormat = NumberFormat::AsTyped;
    // Two upper-case letters (ISO 3166); empty: the user's locale's.
    QString region;
    // The portal's own scripts run on its pages only when portal.ini says "Scripts = on": a
    // page (or an SMS it shows unescaped) could otherwise carry out what it reads. The
    // program's own reading of a page works either way.
    bool pageScripts = false;

    // [Paths] (each begins with "/"; the express switch carries its query)
    QString loginPath = QLatin1String(kLoginPath);
    QString standardSendPath = QLatin1String(kStandardSendPath);
    QString expressSendPath = QLatin1String(kExpressSendPath);
    QString inboxPath = QLatin1String(kInboxPath);
    QString outboxPath = QLatin1String(kOutboxPath);
    QString expressSwitchPath = QLatin1String(kExpressSwitchPath);
    QString standardLandingPath = QLatin1String(kContactsLandingPath);
    QString expressLandingPath = QLatin1String(kExpressSendPath);
    QString registrationPath = QLatin1String(kRegistrationPath);

    // [Fields] (the names go into the bodies as they are, so they hold only letters,
    // digits and "_-.[]"; the signature is one name=value pair, its value encoded like any
    // value, and is left out when empty; the priming number is encoded too)
    QString userField = QStringLiteral("username");
    QString passwordField = QStringLiteral("password");
    QString signature = QStringLiteral("smsSig=0");
    QString numbersField = QStringLiteral("smsToNumbers");
    QString messageField = QStringLiteral("smsMessage");
    QString primingNumber = QStringLiteral("123");

    // [Markers] (case-sensitive substrings of a page's text; never empty but signedOut)
    QString loginAccepted = QStringLiteral("go ahead");
    QString sendFormReady = QStringLiteral("type your message.");
    QString expressReady = QStringLiteral("message the world");
    QString sentPrefix = QStringLiteral("+"); // followed by the number as typed
    // Text of the sign-in page the portal shows once it has ended a session; may be empty,
    // and is by default: that page is then known by its address (isSignInPage).
    QString signedOut;

    // [Mailbox] lines of the portal's own frame around the messages
    int headerLines = kMailboxHeaderLines;
    int footerLines = kMailboxFooterLines;
    MailboxLayout inboxLayout;
    MailboxLayout sentFolderLayout;

    bool operator==(const PortalContract&) const = default;
};

} // namespace portal
