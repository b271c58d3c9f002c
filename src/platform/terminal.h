// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace platform {

// Whether the program's standard output is a terminal (rather than a file or a pipe): a
// terminal runs escape sequences it is sent, a file only keeps them.
bool standardOutputIsTerminal();

// Where the standard output is a pipe the system lets grow, makes it hold more (a
// megabyte): a long output then goes in fewer, larger writes, with fewer switches between
// the program and its reader. Anything else is left as it is.
void widenStandardOutputPipe();

} // namespace platform
