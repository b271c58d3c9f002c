#pragma once

namespace cli {

// Whether a start with this first argument is for the command line: everything but one of
// Qt's own options (-style, -platform, -display, -reverse, -session ..., with one dash or
// two), which start the window as in any Qt program. The command line itself takes the
// commands, help and version, and calls anything else a usage error.
bool isCommandLine(const char* firstArgument);

} // namespace cli
