// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "portal/number_format.h"
#include "portal/portal_contract.h"

#include <QColor>
#include <QObject>
#include <QString>

class QLineEdit;

namespace app {

// Where the portal wants numbers in a form of its own, the number box says as the user
// types whether the number can be one: its colour, and a tooltip with the form it will be
// posted in or why it cannot be a number. Nothing pops up. With numbers posted as typed it
// does nothing at all.
class NumberHint : public QObject {
    Q_OBJECT
public:
    // `contract` must outlive the hint; `ignored` (the box's placeholder) is never judged.
    NumberHint(QLineEdit& box, const portal::PortalContract& contract, QString ignored);

    bool possible() const { return m_possible; }

    // Why a number cannot be sent, as the window says it.
    static QString problemText(const QString& typed, portal::PortalNumber::Problem problem);

private:
    void judge(const QString& typed);

    QLineEdit& m_box;
    const portal::PortalContract& m_contract;
    QString m_ignored;
    QColor m_usual;
    bool m_possible = true;
};

} // namespace app
