// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QMenu;

namespace app {

// The menu's items as assistive tools meet them: each a menu item named by its caption
// and described by its status tip (Qt's own item tells only the caption), with its state,
// its place on the screen, and a press that runs it.
void describePopupItems(QMenu& menu);

} // namespace app
