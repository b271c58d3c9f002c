// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/charset.h"

#include <QString>

#include <algorithm>
#include <cstring>

namespace records {

// A text field of the record files: one length byte, then up to Capacity single-byte
// characters. Writers zero the bytes after them, so a record never carries an earlier
// text's rest; readers ignore those bytes (files written before hold anything there).
template <int Capacity> struct ShortString {
    static_assert(Capacity > 0 && Capacity < 256);

    unsigned char length = 0;
    char chars[Capacity] = {};

    // A length byte above the capacity can only come from another program's file; it is
    // read as the capacity so nothing beyond the field is ever touched.
    int size() const { return std::min<int>(length, Capacity); }

    QString text() const { return platform::fromAnsi(chars, size()); }

    // Stores the first Capacity characters of the text and zeroes the rest of the field.
    void assign(const QString& text)
    {
        const QByteArray bytes = platform::toAnsi(text);
        const auto n = static_cast<int>(std::min<qsizetype>(bytes.size(), Capacity));
        std::memcpy(chars, bytes.constData(), static_cast<std::size_t>(n));
        length = static_cast<unsigned char>(n);
        clearTail();
    }

    // Zeroes the bytes after the text (a record read from an older file, written again).
    void clearTail()
    {
        std::memset(chars + size(), 0, static_cast<std::size_t>(Capacity - size()));
    }
};

} // namespace records
