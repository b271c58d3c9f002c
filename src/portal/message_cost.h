// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "portal/portal_contract.h"

#include <QString>

namespace portal {

// How a message travels as SMS: in the GSM 7-bit alphabet, or as Unicode (UCS-2) once one
// character is outside it.
enum class MessageEncoding { Gsm7, Unicode };

// What a message will cost at the portal, and what keeps the portal from taking it.
struct MessageCost {
    // Characters as a person counts them (a character of two UTF-16 units is one).
    int characters = 0;
    MessageEncoding encoding = MessageEncoding::Gsm7;
    // SMS parts it is cut into; 0 for an empty message, and where the portal counts
    // characters only.
    int parts = 0;
    // Whether parts are counted at all (not where the portal counts characters only).
    bool partsCounted = true;
    // Characters one part holds at most, as this message is encoded (for the tooltip).
    int partCapacity = 0;
    // The first character that makes the message Unicode; empty for a 7-bit one.
    QString unicodeCause;
    // The characters the portal cannot carry, each once; empty when it can carry them all.
    QString outside;
    // Longer than the portal's MessageLimit.
    bool overLimit = false;
    int limit = 0;

    // Whether the portal takes it: within its limit and its character set.
    bool acceptable() const { return !overLimit && outside.isEmpty(); }
};

// The cost of `message` under the contract's counting (GSM rules unless it says otherwise)
// and its MessageLimit. An extension character of the 7-bit alphabet (such as the euro sign
// and the brackets) takes two of a part's places; a character is never cut across two parts.
MessageCost messageCost(const QString& message, const PortalContract& contract = {});

// "gsm" or "unicode", as the command line names the encoding.
QString encodingWord(MessageEncoding encoding);

} // namespace portal
