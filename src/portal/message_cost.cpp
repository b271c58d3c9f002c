// SPDX-License-Identifier: GPL-3.0-or-later
#include "portal/message_cost.h"

#include "platform/charset.h"

#include <QList>

namespace portal {
namespace {

// One SMS carries 140 bytes: 160 septets or 70 UCS-2 units; a part of a longer message
// gives 6 or 7 of those bytes to the header that joins the parts.
constexpr int kGsmSingle = 160;
constexpr int kGsmPart = 153;
constexpr int kUnicodeSingle = 70;
constexpr int kUnicodePart = 67;

// The 7-bit default alphabet; ESC (0x1B) is left out, it begins an extension character.
const QString& basicAlphabet()
{
    static const QString kBasic =
        QString::fromUtf8("@£$¥èéùìòÇ\nØø\rÅåΔ_ΦΓΛΩΠΨΣΘΞÆæßÉ !\"#¤%&'()*+,-./0123456789:;<=>?"
                          "¡ABCDEFGHIJKLMNOPQRSTUVWXYZÄÖÑÜ§¿abcdefghijklmnopqrstuvwxyzäöñüà");
    return kBasic;
}

// The extension table: each is sent as ESC and a second septet.
const QString& extensionTable()
{
    static const QString kExtension = QString::fromUtf8("\f^{}\\[~]|€");
    return kExtension;
}

// Septets a character takes in the 7-bit alphabet; 0 when it is not in it.
int septets(char32_t c)
{
    if (c > 0xFFFF)
        return 0;
    const QChar ch(static_cast<char16_t>(c));
    if (basicAlphabet().contains(ch))
        return 1;
    if (extensionTable().contains(ch))
        return 2;
    return 0;
}

// Parts needed for units of the given sizes, none cut across two parts.
int packedParts(const QList<int>& sizes, int single, int part)
{
    int total = 0;
    for (const int size : sizes)
        total += size;
    if (total == 0)
        return 0;
    if (total <= single)
        return 1;
    int parts = 1;
    int used = 0;
    for (const int size : sizes) {
        if (used + size > part) {
            ++parts;
            used = 0;
        }
        used += size;
    }
    return parts;
}

} // namespace

MessageCost messageCost(const QString& message, const PortalContract& contract)
{
    MessageCost cost;
    cost.limit = contract.messageLimit;
    cost.outside = platform::charactersOutsideAnsi(message);
    const QList<uint> characters = message.toUcs4();
    cost.characters = static_cast<int>(characters.size());
    cost.overLimit = cost.characters > contract.messageLimit;

    QList<int> gsmSizes;
    QList<int> unicodeSizes;
    for (const uint c : characters) {
        const int size = septets(c);
        if (size == 0 && cost.unicodeCause.isEmpty()) {
            const char32_t character = c;
            cost.unicodeCause = QString::fromUcs4(&character, 1);
        }
        gsmSizes << size;
        unicodeSizes << (c > 0xFFFF ? 2 : 1);
    }
    cost.encoding = cost.unicodeCause.isEmpty() ? MessageEncoding::Gsm7 : MessageEncoding::Unicode;

    if (contract.partLength > 0) {
        // The portal cuts by characters of its own count, whatever they are.
        cost.partCapacity = contract.partLength;
        cost.parts = (cost.characters + contract.partLength - 1) / contract.partLength;
        return cost;
    }
    if (contract.counting == PartCounting::Characters) {
        cost.partsCounted = false;
        return cost;
    }
    if (cost.encoding == MessageEncoding::Gsm7) {
        cost.parts = packedParts(gsmSizes, kGsmSingle, kGsmPart);
        cost.partCapacity = cost.parts > 1 ? kGsmPart : kGsmSingle;
    } else {
        cost.parts = packedParts(unicodeSizes, kUnicodeSingle, kUnicodePart);
        cost.partCapacity = cost.parts > 1 ? kUnicodePart : kUnicodeSingle;
    }
    return cost;
}

QString encodingWord(MessageEncoding encoding)
{
    return encoding == MessageEncoding::Gsm7 ? QStringLiteral("gsm") : QStringLiteral("unicode");
}

} // namespace portal
