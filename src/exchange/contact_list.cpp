// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/contact_list.h"

#include "platform/charset.h"

namespace exchange {

StreamEnd streamContacts(const std::function<void(const ContactEntry&)>& each,
                         const BlockEnd& blockEnd)
{
    // One entry is refilled for every record, so `each` must copy what it wants to keep after it
    // returns. The origin stays empty throughout.
    ContactEntry entry;
    return streamContactRecords(
        [&](const records::ContactRecord& record) {
            platform::fromAnsi(record.Name.chars, record.Name.size(), entry.name);
            platform::fromAnsi(record.Phone.chars, record.Phone.size(), entry.number);
            each(entry);
        },
        blockEnd);
}

} // namespace exchange
