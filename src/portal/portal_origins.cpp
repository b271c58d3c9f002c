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

} // namespace portal
