// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace cli {

// The command line: the program started with arguments runs one command (send, history,
// contacts) with no window and returns the process's exit code (see exit_codes.h).
int run(int argc, char** argv);

} // namespace cli
