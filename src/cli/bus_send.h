// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli/send_progress.h"

#include <QStringList>

#include <chrono>
#include <optional>

namespace cli {

// Sends through the window's service on the session bus, for a start that found no window
// on its socket (another runtime folder, a sandbox that shares only the bus): the exit code
// then, each number's outcome told as a send of the command line's own tells it. Nothing
// when no window holds the bus name (none is started for it) or it is not connected: the
// caller logs in by itself. `quiet` bounds the window's silence between two steps.
std::optional<int> sendThroughSessionBus(const QStringList& numbers, const QStringList& messages,
                                         SendProgress::Output output,
                                         std::chrono::milliseconds quiet);

} // namespace cli
