// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace exchange {

// A phone number as a person writes it, checked and made plain: digits with an optional
// leading '+', grouped by blanks, '-', '(', ')' or '/'. The separators go; anything else
// makes the number unusable.
struct PhoneNumber {
    // The digits (after the leading '+', when there is one); empty when unusable.
    QString plain;
    // Why the number is unusable, naming what is wrong in it; empty when it is usable.
    QString problem;
};

PhoneNumber checkPhoneNumber(const QString& written);

} // namespace exchange
