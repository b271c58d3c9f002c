// SPDX-License-Identifier: GPL-3.0-or-later
#include "portal/number_format.h"

namespace portal {

// The phone-number library is not built for Windows here: numbers go as typed, whatever
// NumberFormat says, as they always did.
PortalNumber portalNumber(const QString& typed, const PortalContract&)
{
    return {typed, PortalNumber::Problem::None};
}

} // namespace portal
