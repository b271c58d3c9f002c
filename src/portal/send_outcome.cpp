// SPDX-License-Identifier: GPL-3.0-or-later
#include "portal/send_outcome.h"

namespace portal {

// Looks for prefix and number as one unbroken run of text first, so a marker found wins even when
// the message is empty.
SendOutcome judgeSend(const QString& pageText, const QString& number, const QString& message,
                      const QString& sentPrefix)
{
    if (pageText.contains(sentPrefix + number, Qt::CaseSensitive))
        return SendOutcome::Ok;
    if (!number.isEmpty() && !message.isEmpty())
        return SendOutcome::Failed;
    return SendOutcome::None;
}

} // namespace portal
