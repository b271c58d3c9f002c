// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace platform {

// Whether the program's standard output is a terminal (rather than a file or a pipe): a
// terminal runs escape sequences it is sent, a file only keeps them.
bool standardOutputIsTerminal();

} // namespace platform
