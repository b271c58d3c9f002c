// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/message_check.h"

#include <QString>

namespace app {

// A refused message in the strip's words: the text of the box it shows, in the strip's own
// translation (a number that cannot be one in the number box's words, a message the portal
// would not take in the cost label's).
QString refusalText(const core::Refusal& refusal);

// The box the strip shows for a refused message: the default error report for a contact
// book that could not be read, as for any I/O error; the simple message box otherwise.
void showRefusal(const core::Refusal& refusal);

} // namespace app
