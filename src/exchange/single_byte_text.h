// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace exchange {

// The characters of a text (composed first, NFC) that the program's single-byte
// character set cannot hold, each once, in the order they first appear. Empty when the
// whole text can be stored in the record files and carried to the portal unchanged.
QString charactersOutsideSingleByteSet(const QString& text);

} // namespace exchange
