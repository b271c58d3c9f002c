// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

namespace cli {

// Whether a start with this first argument is for the command line: everything but one of
// Qt's own options (-style, -platform, -display, -reverse, -session ..., with one dash or
// two), which start the window as in any Qt program, an sms: link and the desktop entry's
// options below. The
// command line itself takes the commands, help and version, and calls anything else a usage error.
bool isCommandLine(const char* firstArgument);

// The window option of the desktop menu's entry: work in the records folder
// (platform::desktopRecordsFolder) rather than where the menu happens to start programs.
inline constexpr char kRecordsInDocumentsOption[] = "--records-in-documents";

// The window option of the session bus's activation file: a start by a call of another
// program, which logs in with the remembered account when there is one (nobody may be at
// the screen to press OK) and works in the records folder as a start from the menu does.
inline constexpr char kStartedByBusOption[] = "--started-by-bus";

// Whether a start with this first argument was made by the session bus.
bool startedByBus(const char* firstArgument);

// Whether an argument is an sms: link, which starts the window (or fills the running one).
bool isSmsLinkArgument(const char* argument);

// Whether a start with this first argument asks for the records folder.
bool asksForRecordsFolder(const char* firstArgument);

// The window's arguments once Qt has taken its own options out of them: anything but the
// desktop entry's option (first) is a usage error, told on standard error as the command
// line tells one ("quorvalis: unknown option '--bogus'"); its exit code then, nothing when
// the arguments are the window's.
std::optional<int> rejectLeftOverArguments(int argc, const char* const* argv);

} // namespace cli
