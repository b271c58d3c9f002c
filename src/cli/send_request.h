// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli/command_line.h"
#include "portal/portal_contract.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>
#include <variant>

class QIODevice;

namespace cli {

inline const QString kSendCommand = QStringLiteral("send");
// Ends what a send says when it stops before anything went.
inline const QString kNothingSent = QStringLiteral("; nothing was sent");

// What `quorvalis send` was asked to do, checked: nothing of it is left to refuse.
struct SendRequest {
    // The --to numbers first, then those of the --to-contact contacts: plain, in the form
    // the portal wants where portal.ini names one.
    QStringList numbers;
    // Composed (NFC), as given; it may hold {name}.
    QString message;
    // What goes to each number, in the order of numbers: the message with {name} filled
    // with that contact's name; each within the portal's limit and its character set.
    QStringList messages;
    // --dry-run: what each message will cost is told and nothing is sent.
    bool dryRun = false;
    // --user; nothing: the address the window remembers.
    std::optional<QString> user;
    // The first line of standard input (--password-stdin); nothing: the password the window
    // remembers.
    std::optional<QString> password;
    // How long each step may wait for the portal: --timeout, else the setting.
    std::chrono::seconds timeout{};
    bool quiet = false;
    bool json = false;
    // --at: the time the messages go at, through the running window; they wait in the
    // outbox until then.
    std::optional<QDateTime> at;
    // Said on standard error when the messages are kept: the time given had to move (it
    // falls where the clocks go forward).
    QString atNote;
};

// The send command's arguments (the program's name first, then what follows "send") made
// into a request, with what they leave to `input` (standard input: the password line, the
// message; never read past what a message of messageLimit characters needs) and to the
// contact book; or how the command ends instead: its help, a usage mistake, a book that
// cannot be read. Says nothing.
// `now` is the time --at counts from.
std::variant<SendRequest, CommandEnd>
parseSendRequest(const QStringList& arguments, const portal::PortalContract& contract,
                 QIODevice& input, const QDateTime& now = QDateTime::currentDateTime());
// The same with the built-in contract but for its MessageLimit.
std::variant<SendRequest, CommandEnd>
parseSendRequest(const QStringList& arguments, int messageLimit, QIODevice& input,
                 const QDateTime& now = QDateTime::currentDateTime());

} // namespace cli
