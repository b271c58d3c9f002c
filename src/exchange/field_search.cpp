// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/field_search.h"

#include "platform/charset.h"

#include <array>

namespace exchange {
namespace {

// Each byte's character case-folded, as a case-insensitive comparison of texts sees it.
const std::array<char16_t, 256>& foldedBytes()
{
    // Built on the first call and shared by all later ones, so the per-byte conversion through the
    // ANSI character set runs just 256 times.
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> folded{};
        for (int b = 0; b < 256; ++b) {
            const char byte = static_cast<char>(b);
            folded[static_cast<std::size_t>(b)] =
                platform::fromAnsi(&byte, 1).at(0).toCaseFolded().unicode();
        }
        return folded;
    }();
    return table;
}

} // namespace

FieldSearch::FieldSearch(const QString& needle)
{
    // Folding goes one UTF-16 unit at a time, as the table does for bytes, so the needle keeps its
    // length and unit i can be compared with byte start + i.
    m_needle.reserve(static_cast<std::size_t>(needle.size()));
    for (const QChar c : needle)
        m_needle.push_back(c.toCaseFolded().unicode());
}

bool FieldSearch::foundIn(QByteArrayView field) const
{
    const std::size_t size = static_cast<std::size_t>(field.size());
    if (m_needle.size() > size)
        return false;
    const std::array<char16_t, 256>& folded = foldedBytes();
    const auto at = [&](std::size_t i) {
        // Without the unsigned cast, bytes from 0x80 up would be negative indexes where char is
        // signed.
        return folded[static_cast<unsigned char>(field.data()[i])];
    };
    // A needle of 3 in a field of 5 is tried at starts 0, 1 and 2. An empty needle matches at
    // start 0, even in an empty field.
    for (std::size_t start = 0; start + m_needle.size() <= size; ++start) {
        std::size_t i = 0;
        while (i < m_needle.size() && at(start + i) == m_needle[i])
            ++i;
        if (i == m_needle.size())
            return true;
    }
    return false;
}

} // namespace exchange
