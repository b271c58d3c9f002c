// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

// The program's diagnostics, by subsystem; all off by default. Turned on with
// QT_LOGGING_RULES ("quorvalis.*.debug=true") or the --verbose option. What they print
// names steps, requests (method, host, path), outcomes and deadlines: never a password, a
// message's text, a number or a cookie.
Q_DECLARE_LOGGING_CATEGORY(lcPortal)   // quorvalis.portal: the connection's steps
Q_DECLARE_LOGGING_CATEGORY(lcBrowser)  // quorvalis.browser: the hidden page's loads
Q_DECLARE_LOGGING_CATEGORY(lcInstance) // quorvalis.instance: the running copy and its socket
Q_DECLARE_LOGGING_CATEGORY(lcRecords)  // quorvalis.records: the record files
Q_DECLARE_LOGGING_CATEGORY(lcCli)      // quorvalis.cli: the command line
Q_DECLARE_LOGGING_CATEGORY(lcDesktop)  // quorvalis.desktop: notices to the desktop

namespace platform {

// The rules that turn every category of the program on, for --verbose.
void enableVerboseDiagnostics();

} // namespace platform
