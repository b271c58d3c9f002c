// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/waiting_sender.h"

namespace app {

// What the window says when a message handed over was not taken: the check's refusal in a
// message box (the contact book that could not be read in the error box), a journal that
// could not be written in the error box. True when the message was taken.
bool reportHandOver(const core::HandedOver& handed);

} // namespace app
