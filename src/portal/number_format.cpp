// SPDX-License-Identifier: GPL-3.0-or-later
#include "portal/number_format.h"

#include <QLocale>

namespace portal {

// The contract's region is returned unchanged; a locale's code must have two characters, so an
// area code such as "419" (Latin America) gives "ZZ".
QString regionOf(const PortalContract& contract)
{
    if (!contract.region.isEmpty())
        return contract.region;
    const QLocale::Territory territory = QLocale::system().territory();
    const QString code =
        territory == QLocale::AnyTerritory ? QString() : QLocale::territoryToCode(territory);
    return code.size() == 2 ? code.toUpper() : QStringLiteral("ZZ");
}

} // namespace portal
