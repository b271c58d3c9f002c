// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace exchange {

// The characters of a text (composed first, NFC) that the program's single-byte
// character set cannot hold, each once, in the order they first appear. Empty when the
// whole text can be stored in the record files and carried to the portal unchanged.
QString charactersOutsideSingleByteSet(const QString& text);

// The characters given, one after another with a space between (a surrogate pair kept whole):
// how a report names characters that cannot go.
QString spacedCharacters(const QString& characters);

// Whether a text holds a control character (an escape that would reach a terminal, a line
// break that would forge a line of a report or a record).
bool holdsControlCharacter(const QString& text);

// The same, or a format character (a direction override, a zero-width mark) that makes a
// number read otherwise than it is.
bool holdsControlOrFormatCharacter(const QString& text);

} // namespace exchange
