// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "portal/message_cost.h"
#include "portal/portal_contract.h"

#include <QLabel>

class QLineEdit;

namespace app {

// What the message in the field will cost, shown inside the field's right end while it is
// typed: characters and SMS parts ("45/1"). The text keeps clear of it. Its colour warns
// when the message turns Unicode (the character that does it named in the tooltip) and
// when the portal cannot take it (over its limit, or a character it cannot carry).
class MessageCostLabel : public QLabel {
    Q_OBJECT
public:
    // Lives in `field`, which owns it; counts by `contract`, which must outlive it.
    MessageCostLabel(QLineEdit& field, const portal::PortalContract& contract);

    // How the cost stands: plain, Unicode (costs more) or refused by the portal.
    enum class Warning { None, Unicode, Refused };
    Warning warning() const { return m_warning; }

    // Why a message cannot go, as the window says it; empty when it can.
    static QString refusal(const portal::MessageCost& cost);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow(const QString& message);
    void placeInField();

    QLineEdit& m_field;
    const portal::PortalContract& m_contract;
    Warning m_warning = Warning::None;
};

} // namespace app
