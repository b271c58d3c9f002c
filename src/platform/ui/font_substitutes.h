// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace platform {

// The windows are laid out for the Windows system fonts ("MS Sans Serif", "Tahoma",
// "Arial Narrow", "MS Serif"). Where those are missing, metric-alike free fonts stand
// in, so captions fit the designed pixel widths instead of being cut by a wider
// fallback. Call once after the QApplication exists.
void installFontSubstitutes();

} // namespace platform
