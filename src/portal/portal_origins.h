// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "portal/portal_contract.h"

#include <QString>
#include <QStringList>
#include <QUrl>

namespace portal {

// Where the program may go: one scheme and the portal's hosts, nothing else. Every
// request is checked against it before it goes out, and the browser refuses anything
// else a page or a redirect asks for, so a password or a message reaches no other host
// and, with https, never travels in clear.
struct PortalOrigins {
    QString scheme;    // "http" or "https"
    QStringList hosts; // lower-case; the base host first, then the servers in order

    // True when the address has this scheme, exactly one of these hosts, no port of its
    // own and no user name or password in it. An empty set allows nothing.
    bool allows(const QUrl& url) const;
    bool operator==(const PortalOrigins&) const = default;
};

// The portal's hosts as the contract builds them: the host prefix, then nothing (the base
// host) or each server number, then "." and the domain.
PortalOrigins portalOrigins(const QString& domain, const PortalContract& contract);

// True when the log-in would cross a network in clear: the contract says http and the
// portal's hosts are not this machine's own ("localhost" and names under it).
bool passwordTravelsInClear(const QString& domain, const PortalContract& contract);

} // namespace portal
