// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace portal {

enum class SendOutcome {
    Ok,     // the reply holds the sent prefix ("+") and the number
    Failed, // no marker, number and message both given
    None,   // no marker and a text empty: nothing to record
};

// Judges the reply to a send from its text and the number and message as they are now;
// the portal puts `sentPrefix` before a number it sent to.
SendOutcome judgeSend(const QString& pageText, const QString& number, const QString& message,
                      const QString& sentPrefix = QStringLiteral("+"));

} // namespace portal
