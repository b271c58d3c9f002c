// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>

namespace platform {

enum class MessageKind {
    Plain, // the simple box with one OK button
    Error, // the default error report
};

// The simple modal message box: caption "Quorvalis!", one OK button, centred.
void showMessage(const QString& text);

// The default error report: the same box with an error icon, its text with a period
// added when the last character sorts after '.'.
void showErrorReport(const QString& text);

// The period rule of the default error report.
QString errorReportText(const QString& text);

// Tests replace the modal boxes with a recorder; pass an empty function to restore them.
// The hook receives the text as it would be shown (period rule already applied).
using MessageHook = std::function<void(MessageKind, const QString&)>;
void setMessageHook(MessageHook hook);

} // namespace platform
