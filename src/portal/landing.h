// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "portal/portal_contract.h"

#include <QString>

#include <optional>

namespace portal {

// The two kinds of send page an account may use.
enum class SendFamily {
    Standard, // lands on the contacts page; a send form is asked for before each message
    Express,  // lands on the express send page itself
};

// Where an accepted log-in may land: the account's server and its send-page family.
struct Landing {
    QString serverSuffix; // "" or a server number of the contract ("1" to "8" built in)
    SendFamily family;
};

// Compares the location, whole and case-sensitive, with every landing address: each
// landing path on the base host and on each server of the contract (eighteen built in,
// "http://www" + suffix + "." + domain + path); anything else is not a landing.
std::optional<Landing> recognizeLanding(const QString& location, const QString& domain,
                                        const PortalContract& contract = {});

} // namespace portal
