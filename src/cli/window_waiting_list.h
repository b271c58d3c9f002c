// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

namespace cli {

// A window that runs sends from the waiting list in its own data folder. A command that
// writes or reads a waiting list asks it first: when the window's list is another file
// (XDG_DATA_HOME set for one and not the other, say), the command says where the window's
// list is and what to set, and ends with the usage code; nothing when they agree, no window
// runs, or none answers.
std::optional<int> refuseAnotherWaitingList(const QString& command);

// The folder XDG_DATA_HOME names for a waiting list at `path` (its folder's parent).
QString dataHomeOf(const QString& waitingListPath);

} // namespace cli
