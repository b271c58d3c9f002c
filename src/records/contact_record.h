// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/short_string.h"

#include <type_traits>

namespace records {

// One record of the contact book file, byte for byte as stored.
struct ContactRecord {
    ShortString<20> Name;
    ShortString<20> Phone;
};

static_assert(sizeof(ContactRecord) == 42);
static_assert(std::is_standard_layout_v<ContactRecord>);
static_assert(std::is_trivially_copyable_v<ContactRecord>);

inline constexpr int kContactRecordSize = sizeof(ContactRecord);

} // namespace records
