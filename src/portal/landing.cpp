// SPDX-License-Identifier: GPL-3.0-or-later
#include "portal/landing.h"

#include "portal/requests.h"

#include <QStringList>

namespace portal {

std::optional<Landing> recognizeLanding(const QString& location, const QString& domain,
                                        const PortalContract& contract)
{
    QStringList suffixes{QString()};
    for (int server = contract.firstServer; server <= contract.lastServer; ++server)
        suffixes << QString::number(server);
    struct Family {
        const QString& path;
        SendFamily family;
    };
    const Family families[] = {{contract.standardLandingPath, SendFamily::Standard},
                               {contract.expressLandingPath, SendFamily::Express}};

    // Every address is built and compared; the domain is the same in all of them, so at
    // most one can be equal to the location.
    std::optional<Landing> found;
    for (const QString& suffix : suffixes) {
        for (const Family& family : families) {
            if (location == portalUrl(domain, suffix, family.path, contract))
                found = Landing{suffix, family.family};
        }
    }
    return found;
}

} // namespace portal
