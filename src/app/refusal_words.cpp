// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/refusal_words.h"

#include "app/message_cost_label.h"
#include "app/number_hint.h"
#include "platform/charset.h"
#include "platform/ui/message_box.h"

#include <QCoreApplication>

namespace app {

// The strip's own texts are translated in the strip's context, where its catalogue has them.
QString refusalText(const core::Refusal& refusal)
{
    using Kind = core::Refusal::Kind;
    // There is no default label, so a compiler that warns about unhandled enumerators can point at
    // a kind added to core::Refusal without a text here.
    switch (refusal.kind) {
    case Kind::NumberEmpty:
        return QCoreApplication::translate("app::MainStrip", "There is no number to send to.");
    case Kind::NumberControl:
        // Not quoted: the box would show the control character as it is.
        return QCoreApplication::translate(
            "app::MainStrip", "The number holds a control character, so it cannot be sent.");
    case Kind::NumberUnusable:
        return NumberHint::problemText(refusal.number, refusal.numberProblem);
    // The sample goes in through arg() after the lookup, because the catalogue is keyed by the
    // source text with %1 still in it.
    case Kind::CharactersNotCarried:
        return QCoreApplication::translate(
                   "app::MainStrip",
                   "The number or the message holds characters that cannot be sent: %1")
            .arg(platform::characterSample(refusal.characters));
    // arg() replaces only %1; the braces of {name} are no place marker to it and reach the user as
    // written.
    case Kind::NoContactForName:
        return QCoreApplication::translate(
                   "app::MainStrip", "No contact has the number %1, so {name} cannot be filled in.")
            .arg(refusal.number);
    // The text comes ready in the refusal and is passed on without a lookup in the catalogue.
    case Kind::ContactBookUnreadable:
        return refusal.ioError;
    case Kind::MessageEmpty:
        return QCoreApplication::translate("app::MainStrip", "There is no message to send.");
    case Kind::MessageNotTaken:
        return MessageCostLabel::refusal(refusal.cost);
    }
    // Reached only when kind holds a value outside the cases, since each of them returns; the
    // caller then gets a null string.
    return {};
}

void showRefusal(const core::Refusal& refusal)
{
    if (refusal.kind == core::Refusal::Kind::ContactBookUnreadable)
        platform::showErrorReport(refusalText(refusal));
    else
        platform::showMessage(refusalText(refusal));
}

} // namespace app
