// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace platform {

// The display lines of a multi-line text box that wraps at word boundaries (anywhere when a
// word alone is wider): the text broken at CR LF, each piece wrapped to `width` pixels in
// `font`. The empty line after a final break is not a line. A lone CR or LF stays in its
// line and is measured as a blank.
QStringList textBoxLines(const QString& text, const QFont& font, int width);

} // namespace platform
