#pragma once

#include "platform/charset.h"

#include <QString>

#include <algorithm>
#include <cstring>

namespace records {

// A text field of the record files: one length byte, then up to Capacity single-byte
// characters. Writers set only the length byte and the characters; the bytes after them
// keep whatever the buffer held, and readers ignore them.
template <int Capacity> struct ShortString {
    static_assert(Capacity > 0 && Capacity < 256);

    unsigned char length = 0;
    char chars[Capacity] = {};

    // A length byte above the capacity can only come from another program's file; it is
    // read as the capacity so nothing beyond the field is ever touched.
    int size() const { return std::min<int>(length, Capacity); }

    QString text() const { return platform::fromAnsi(chars, size()); }

    // Stores the first Capacity characters of the text; the tail stays as it was.
    void assign(const QString& text)
    {
        const QByteArray bytes = platform::toAnsi(text);
        const auto n = static_cast<int>(std::min<qsizetype>(bytes.size(), Capacity));
        std::memcpy(chars, bytes.constData(), static_cast<std::size_t>(n));
        length = static_cast<unsigned char>(n);
    }
};

} // namespace records
