// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace app {

class MainStrip;

// Names and descriptions for assistive tools (screen readers, voice control): the number
// box, the message field, Send, the envelope, the status panels, the mailbox text and its
// Close button, and the popup menu's items. A control that shows a caption keeps it as its
// name, so what is seen is what is said; a description tells what the control is for
// where its look does not.
void describeStripControls(MainStrip& strip);

} // namespace app
