// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

namespace cli {

// quorvalis conversations [--json] [--search WORDS]: one line per person, newest first.
// quorvalis conversation NUMBER|NAME [--json]: what went to and came from one person, in
// time order. Both from the history, the waiting list and the kept messages, by the rule
// the window uses. arguments: the program's name, then what follows the command.
int runConversations(const QStringList& arguments);
int runConversation(const QStringList& arguments);

} // namespace cli
