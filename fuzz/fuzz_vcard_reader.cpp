// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary text as a vCard file: the reader and the import that uses it. A text is either
// read whole, with at least one card, or refused with a reason; what is read is trimmed.

#include "exchange/contact_import.h"
#include "exchange/vcard.h"
#include "fuzz_support.h"

#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    (void)exchange::looksLikeVCard(text);

    const exchange::VCardBook book = exchange::parseVCards(text);
    fuzz::check(book.error.isEmpty() != book.cards.isEmpty(),
                "either cards or a reason, never both or neither");
    qsizetype entries = 0;
    for (const exchange::VCardContact& card : book.cards) {
        fuzz::check(card.line >= 1, "a card begins on a line counted from 1");
        fuzz::check(card.name == card.name.trimmed(), "the name is trimmed");
        for (const QString& number : card.numbers)
            fuzz::check(!number.isEmpty() && number == number.trimmed(),
                        "a number is never empty and is trimmed");
        ++entries;
    }

    // Named as a vCard, the file is read as one by the import, one entry per card.
    const exchange::ContactSource source =
        exchange::readContactSource(text, QStringLiteral("book.vcf"));
    fuzz::check(source.error.isEmpty() == book.error.isEmpty(),
                "the import reads what the reader reads");
    fuzz::check(source.entries.size() == entries, "one entry per card");
    for (const exchange::ContactEntry& entry : source.entries)
        fuzz::check(entry.name == entry.name.trimmed() && entry.number == entry.number.trimmed(),
                    "entries are trimmed");
    return 0;
}
