// SPDX-License-Identifier: GPL-3.0-or-later
#include "portal/portal_origins.h"

namespace portal {

bool PortalOrigins::allows(const QUrl& url) const
{
    if (!url.isValid() || url.scheme() != scheme || url.port() != -1 || !url.userInfo().isEmpty())
        return false;
    // The encoded form: a host that only looks like a portal host in Unicode spells out
    // differently there.
    return hosts.contains(url.host(QUrl::FullyEncoded));
}

PortalOrigins portalOrigins(const QString& domain, const PortalContract& contract)
{
    PortalOrigins origins{contract.scheme.toLower(), {}};
    const QString tail = QLatin1Char('.') + domain.toLower();
    const QString prefix = contract.hostPrefix.toLower();
    origins.hosts << prefix + tail;
    for (int server = contract.firstServer; server <= contract.lastServer; ++server)
        origins.hosts << prefix + QString::number(server) + tail;
    return origins;
}

bool passwordTravelsInClear(const QString& domain, const PortalContract& contract)
{
    if (contract.scheme.toLower() != QLatin1String("http"))
        return false;
    // Every portal host is a name under the domain: under "localhost" they all stay here.
    const QString name = domain.toLower();
    const bool onThisMachine =
        name == QLatin1String("localhost") || name.endsWith(QLatin1String(".localhost"));
    return !onThisMachine;
}

} // namespace portal
