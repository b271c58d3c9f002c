// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/single_byte_text.h"

#include "platform/charset.h"

namespace exchange {

QString charactersOutsideSingleByteSet(const QString& text)
{
    return platform::charactersOutsideAnsi(text);
}

} // namespace exchange
