#pragma once

#include <QString>
#include <QStringList>

namespace portal {

// "+-" 47 times: what a line holding a single blank becomes.
QString mailboxSeparator();

// Cleans a mailbox page shown in the memo. `lines` are the memo's display lines (text
// lines split at CR LF, long ones wrapped into several; no uncounted empty line after a
// final break). The first six lines go; then, over N + 1 positions (N the count left),
// a line that is empty, LF, CR or LF CR is deleted and the line then at that position,
// if it is one blank, becomes the separator, the position advancing either way; last,
// the last line goes seven times. Positions past the end read as empty and deleting or
// replacing them changes nothing. Linear in the number of lines.
QStringList cleanMailboxLines(const QStringList& lines);

} // namespace portal
