// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "portal/portal_contract.h"

#include <QString>

namespace portal {

// A number in the form the portal wants, or why it cannot be a phone number.
struct PortalNumber {
    enum class Problem {
        None,
        NotANumber,     // no phone number can be read from it
        UnknownCountry, // its country code (or the region's) is none
        TooShort,
        TooLong,
        WrongLength, // between the lengths the country's numbers have
    };
    // What is posted: the number as typed with NumberFormat::AsTyped, else the portal's form.
    QString posted;
    Problem problem = Problem::None;

    bool usable() const { return problem == Problem::None; }
};

// `typed` in the contract's NumberFormat, read for the contract's Region (or the user's
// locale's, regionOf). As typed, a number is never refused: that is how it always went.
PortalNumber portalNumber(const QString& typed, const PortalContract& contract);

// The region numbers without a country code are read for: the contract's, else the user's
// locale's; "ZZ" (none) when neither names one, and then only numbers with "+" are read.
QString regionOf(const PortalContract& contract);

} // namespace portal
