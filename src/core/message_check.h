// SPDX-License-Identifier: GPL-3.0-or-later
// Placeholder until the one check lands.
#pragma once
#include <QString>
#include <optional>
namespace core {
struct Refusal {
    enum class Kind { Other, ContactsUnreadable };
    Kind kind = Kind::Other;
    QString reason;
};
struct MessageCheck {
    QString number;
    QString message;
    std::optional<Refusal> refusal;
};
namespace portal_stub {
}
inline QString refusalReason(const Refusal& refusal)
{
    return refusal.reason;
}
} // namespace core

#include "portal/portal_contract.h"
#include "records/contact_book.h"
namespace core {
inline MessageCheck checkMessage(const QString& number, const QString& message,
                                 const portal::PortalContract&, records::ContactBook&)
{
    return {number, message, std::nullopt};
}
} // namespace core
