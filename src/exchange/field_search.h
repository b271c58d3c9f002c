// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QString>

#include <string>

namespace exchange {

// A text searched for in the single-byte fields of the record files in any letter case,
// made ready once for many fields: a field holds it exactly when the field's text
// (platform::fromAnsi) contains it as QString::contains does with Qt::CaseInsensitive,
// without the text being made.
class FieldSearch {
public:
    explicit FieldSearch(const QString& needle);

    // Found in every field, the empty one included.
    bool isEmpty() const { return m_needle.empty(); }

    bool foundIn(QByteArrayView field) const;

private:
    std::u16string m_needle; // case-folded
};

} // namespace exchange
