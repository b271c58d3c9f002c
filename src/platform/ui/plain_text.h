// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QLabel;
class QMessageBox;

// Text from outside (a link, a file, the portal, a number, an SMS) is data. Qt's labels,
// boxes and tool tips guess whether a text is markup, and a guessed "<a href=...>" is a
// link the user may click: every place that may show such text goes through these, so
// that it is shown as it came.
namespace platform {

// The label shows whatever it is given as it is, never as markup. Returns the label.
QLabel* plainLabel(QLabel* label);

// The box shows its text as it is, never as markup.
void makePlain(QMessageBox& box);

// A tool tip that shows the text as it is: a text Qt would take for markup comes back as
// markup that shows exactly those characters (line breaks and runs of blanks kept); any
// other text comes back unchanged.
QString plainToolTip(const QString& text);

} // namespace platform
