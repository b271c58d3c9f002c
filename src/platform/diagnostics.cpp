// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/diagnostics.h"

// Debug messages off unless asked for; warnings as Qt's default has them.
Q_LOGGING_CATEGORY(lcPortal, "quorvalis.portal", QtInfoMsg)
Q_LOGGING_CATEGORY(lcBrowser, "quorvalis.browser", QtInfoMsg)
Q_LOGGING_CATEGORY(lcInstance, "quorvalis.instance", QtInfoMsg)
Q_LOGGING_CATEGORY(lcRecords, "quorvalis.records", QtInfoMsg)
Q_LOGGING_CATEGORY(lcCli, "quorvalis.cli", QtInfoMsg)
Q_LOGGING_CATEGORY(lcDesktop, "quorvalis.desktop", QtInfoMsg)

namespace platform {

void enableVerboseDiagnostics()
{
    QLoggingCategory::setFilterRules(QStringLiteral("quorvalis.*.debug=true"));
}

} // namespace platform
