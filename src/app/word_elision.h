// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QFontMetrics;

namespace app {

// `text` as it fits in `width`: whole when it fits; else cut after the last word that leaves
// room for "…", so no word is shown in part; a first word longer than the room is cut
// inside it.
QString elideAtWord(const QString& text, const QFontMetrics& metrics, int width);

} // namespace app
