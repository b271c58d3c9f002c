// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "portal/landing.h"
#include "portal/outcomes.h"

#include <QString>

#include <optional>
#include <variant>

namespace portal {

// The connection's state: one step, and in the Waiting step the one request whose reply it
// waits for. Nothing else decides what a completed page means. docs/connection.md draws the
// moves between them.
enum class Step {
    SignedOut, // no session: before the first log-in, or after one that could not go on
    Refused,   // the portal kept refusing the credentials: a new log-in asks for others first
    AskingForCredentials, // a log-in waits for the credentials it asked for
    Waiting,              // a request is in flight; only the reply to it is read
    Ready,                // a send form is up and nothing is asked of the portal
    Halted,               // a send's record could not be written: nothing goes until a new log-in
};

// The requests the connection makes, each with what it needs to judge its reply.
namespace request {

// A message posted in the account's send form.
struct Send {
    SendId id{};
    QString number;
    QString message;
    // Posted again after a new log-in, because the first post met the portal's sign-in
    // page: a second sign-in page ends the session.
    bool repeated = false;
};

// A mailbox page asked for.
struct Mailbox {
    MailboxKind kind = MailboxKind::Inbox;
    // The family that takes the next message should the page never come.
    SendFamily returnTo = SendFamily::Express;
    bool repeated = false;
    // A look at the inbox the user did not ask for (the inbox watch): its page goes to
    // inboxLooked, and neither it nor its end changes what a window says.
    bool watched = false;
};

// The request that met the portal's sign-in page, made again once a new log-in is through.
using Repeat = std::variant<Send, Mailbox>;

// The log-in form posted.
struct LogIn {
    // Refused pages re-posted in a row so far.
    int refusals = 0;
    // Set for a log-in made because the portal ended the session: nothing is told of it,
    // and this request goes again when it is through.
    std::optional<Repeat> then;
};

// The standard family's send form, asked for with the priming number.
struct SendForm {
    // After the log-in (the form says "connected"), or after a message went (the form says
    // the send went well).
    bool afterLogIn = true;
    // A send to post again once the form is up (a log-in made for it).
    std::optional<Send> then;
};

// The express page, asked for after a mailbox view or after a lost send was settled.
struct ExpressPage {
    bool afterSettling = false;
    // After a look of the inbox watch: its end is told as AfterLook.
    bool afterLook = false;
};

// The outbox read to learn whether a send whose reply was lost went out.
struct SentFolderCheck {
    Send send;
};

} // namespace request

using Request = std::variant<request::LogIn, request::SendForm, request::ExpressPage, request::Send,
                             request::Mailbox, request::SentFolderCheck>;

// Why the send form is up again: the texts a window shows follow from it.
enum class Readiness {
    LoggedIn,        // the first send form after a log-in
    AfterSend,       // after a send ended (its outcome was told just before, or earlier)
    AfterMailbox,    // the express page again after a mailbox view
    MailboxTimedOut, // the mailbox page did not come in time; the family before it goes on
    AfterLook,       // after a look at the inbox that nobody watches, whether it came or not
};

// How a log-in was started.
enum class LoginStart {
    ProgramStart, // the program's start with the credentials of the login dialog
    Connect,      // the user asked for it
};

// The name of a step, and of a request, for diagnostics.
const char* stepName(Step step);
const char* requestName(const Request& request);

} // namespace portal
