// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal test on Windows: a console, not a file or a pipe.
#include "platform/terminal.h"

#include <windows.h>

namespace platform {

bool standardOutputIsTerminal()
{
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

void widenStandardOutputPipe()
{
    // A pipe's size is set by whoever makes it here.
}

} // namespace platform
