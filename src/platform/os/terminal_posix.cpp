// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal test on POSIX systems.
#include "platform/terminal.h"

#include <unistd.h>

namespace platform {

bool standardOutputIsTerminal()
{
    return ::isatty(STDOUT_FILENO) == 1;
}

} // namespace platform
