// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/short_string.h"

#include <type_traits>

namespace records {

// One record of the send history file, byte for byte as stored.
struct HistoryRecord {
    ShortString<20> SendTime;
    ShortString<20> PhoneNum;
    ShortString<100> Content;
    ShortString<6> Status;
};

static_assert(sizeof(HistoryRecord) == 150);
static_assert(std::is_standard_layout_v<HistoryRecord>);
static_assert(std::is_trivially_copyable_v<HistoryRecord>);

inline constexpr int kHistoryRecordSize = sizeof(HistoryRecord);

} // namespace records
