// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "portal/portal_contract.h"

#include <QString>
#include <QStringList>

namespace portal {

// "+-" 47 times: what a line holding a single blank becomes.
QString mailboxSeparator();

// Cleans a mailbox page shown in the memo. `lines` are the memo's display lines (text
// lines split at CR LF, long ones wrapped into several; no uncounted empty line after a
// final break). The portal's header lines go (six built in); then, over N + 1 positions
// (N the count left), a line that is empty, LF, CR or LF CR is deleted and the line then
// at that position, if it is one blank, becomes the separator, the position advancing
// either way; last, the last line goes once per footer line (seven built in). Positions
// past the end read as empty and deleting or replacing them changes nothing. Linear in
// the number of lines.
QStringList cleanMailboxLines(const QStringList& lines, int headerLines = kMailboxHeaderLines,
                              int footerLines = kMailboxFooterLines);

} // namespace portal
