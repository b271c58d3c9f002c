// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QCommandLineOption>
#include <QList>
#include <QString>

#include <optional>

class QCommandLineParser;

namespace sim {

// Where the portal keeps its pages, what its forms call their fields, the texts that
// say a step worked and the frame of its mailbox pages. A real portal moves these now
// and then; flags move them here, so a client can be tried against a changed portal.
struct Layout {
    QByteArray hostPrefix = "www";
    int highestServer = 8; // hosts: prefix (server 0) and prefix + 1 .. prefix + highest

    QByteArray loginPath = "/session.asp";
    QByteArray standardSendPath = "/sms/ssms.asp";
    QByteArray expressSendPath = "/sms/xsms.asp";
    QByteArray inboxPath = "/sms/inbox.asp";
    QByteArray outboxPath = "/sms/outbox.asp";
    QByteArray expressSwitch = "/members/smsmode.asp?mode=xpress"; // path and query
    QByteArray standardLandingPath = "/members/contacts/contacts.asp";
    QByteArray expressLandingPath = "/sms/xsms.asp";
    QByteArray registrationPath = "/registration/";

    QByteArray userField = "username";
    QByteArray passwordField = "password";
    QByteArray numbersField = "smsToNumbers";
    QByteArray messageField = "smsMessage";

    QByteArray loginAccepted = "go ahead";
    QByteArray sendFormReady = "type your message.";
    QByteArray expressReady = "message the world";
    QByteArray sentPrefix = "+";

    int headerLines = 6;
    int footerLines = 7;

    // How the mailbox pages list their messages: blocks between blank lines (party, text,
    // status), one a line ("From +party: text"), or one a line with a time
    // ("+party  01.05.2024 09:00  text").
    enum class Listing { Blocks, Lines, Timed };
    Listing listing = Listing::Blocks;
};

// "blocks", "lines" or "timed"; nothing for another word.
std::optional<Layout::Listing> listingNamed(const QString& name);

// --path NAME=/path[?query] (login, standard-send, express-send, inbox, outbox,
// express-switch, standard-landing, express-landing, registration), --field NAME=name
// (user, password, numbers, message), --marker NAME=text (login-accepted,
// send-form-ready, express-ready, sent-prefix), --header-lines N, --footer-lines N,
// --host-prefix P, --servers N (the highest server number, 1-99), --mailbox-layout
// blocks|lines|timed.
QList<QCommandLineOption> layoutOptions();
bool applyLayoutOptions(const QCommandLineParser& parser, Layout& layout, QString& error);

} // namespace sim
