#pragma once

#include "cli/command_line.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>
#include <variant>

class QIODevice;

namespace cli {

inline const QString kSendCommand = QStringLiteral("send");

// What `quorvalis send` was asked to do, checked: nothing of it is left to refuse.
struct SendRequest {
    // Plain: the --to numbers first, then those of the --to-contact contacts.
    QStringList numbers;
    // Composed (NFC), within the portal's limit and its character set.
    QString message;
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
};

// The send command's arguments (the program's name first, then what follows "send") made
// into a request, with what they leave to `input` (standard input: the password line, the
// message; never read past what a message of messageLimit characters needs) and to the
// contact book; or how the command ends instead: its help, a usage mistake, a book that
// cannot be read. Says nothing.
std::variant<SendRequest, CommandEnd> parseSendRequest(const QStringList& arguments,
                                                       int messageLimit, QIODevice& input);

} // namespace cli
