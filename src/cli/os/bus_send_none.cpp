// SPDX-License-Identifier: GPL-3.0-or-later
// No session bus here: the socket is the only way to the window.
#include "cli/bus_send.h"

namespace cli {

std::optional<int> sendThroughSessionBus(const QStringList&, const QStringList&,
                                         SendProgress::Output, std::chrono::milliseconds)
{
    return std::nullopt;
}

} // namespace cli
