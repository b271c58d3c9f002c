// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "portal/outcomes.h"

#include <QString>

namespace app {

// The words of a desktop notice for what happened while nobody looked at the strip.
struct NoticeText {
    QString title;
    QString body;
};

// A send's outcome (a waiting message's, or one the command line handed to the window).
NoticeText sendNotice(const portal::SendReport& report);
// A waiting message held for the user: too late at the start, or the portal away too long.
NoticeText heldNotice(const QString& number);

} // namespace app
