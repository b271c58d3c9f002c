/*
 * Passes the text to the platform's character check and returns its answer unchanged.
 */
#include "cli/single_byte_text.h"

#include "platform/charset.h"

namespace cli {

QString charactersOutsideSingleByteSet(const QString& text)
{
    return platform::charactersOutsideAnsi(text);
}

} // namespace cli
