// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/number_hint.h"

#include "platform/ui/plain_text.h"

#include <QLineEdit>

namespace app {
namespace {

// Turns each change of the box's text into a verdict. judge() has portal::portalNumber() read the
// text by the contract, keeps the answer for possible() and shows it through the box's base colour
// and tooltip. problemText() words the refusals; being static, it also serves callers that hold no
// hint.
const QColor kImpossible(255, 208, 208);

} // namespace

// The box is the hint's QObject parent, so the hint cannot outlive the m_box it refers to. m_usual
// is read before judge() can tint the box, as it is the colour put back later.
NumberHint::NumberHint(QLineEdit& box, const portal::PortalContract& contract, QString ignored)
    : QObject(&box), m_box(box), m_contract(contract), m_ignored(std::move(ignored)),
      m_usual(box.palette().color(QPalette::Base))
{
    // Without the connection judge() never runs, so m_possible keeps its initial true.
    if (m_contract.numberFormat == portal::NumberFormat::AsTyped)
        return;
    connect(&m_box, &QLineEdit::textChanged, this, &NumberHint::judge);
}

QString NumberHint::problemText(const QString& typed, portal::PortalNumber::Problem problem)
{
    using Problem = portal::PortalNumber::Problem;
    switch (problem) {
    case Problem::None:
        break;
    case Problem::NotANumber:
        return tr("%1 is not a phone number.").arg(typed);
    case Problem::UnknownCountry:
        return tr("%1 cannot be a phone number: its country is not known (begin it with + and "
                  "the country code).")
            .arg(typed);
    case Problem::TooShort:
        return tr("%1 cannot be a phone number: it is too short.").arg(typed);
    case Problem::TooLong:
        return tr("%1 cannot be a phone number: it is too long.").arg(typed);
    case Problem::WrongLength:
        return tr("%1 cannot be a phone number: no number of its country has that length.")
            .arg(typed);
    }
    return {};
}

void NumberHint::judge(const QString& typed)
{
    QPalette look = m_box.palette();
    // Blank text counts as possible, so possible() alone does not prove that a number was entered.
    // The ignored text must match exactly, spaces included.
    if (typed.trimmed().isEmpty() || typed == m_ignored) {
        m_possible = true;
        look.setColor(QPalette::Base, m_usual);
        m_box.setPalette(look);
        m_box.setToolTip(QString());
        return;
    }
    const portal::PortalNumber number = portal::portalNumber(typed, m_contract);
    m_possible = number.usable();
    look.setColor(QPalette::Base, m_possible ? m_usual : kImpossible);
    m_box.setPalette(look);
    // The number may come from a link or a paste.
    m_box.setToolTip(platform::plainToolTip(m_possible ? tr("Sent as %1").arg(number.posted)
                                                       : problemText(typed, number.problem)));
}

} // namespace app
