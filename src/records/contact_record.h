#pragma once

#include "records/short_string.h"

#include <type_traits>
#include <vector>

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

// The one record buffer of the contact book for the whole run, shared by the editor and
// the picker. Never cleared.
inline ContactRecord ContactBuffer{};

// Entry i belongs to record i of the contact book. The editor fills the Name halves, the
// picker the Phone halves. It starts with 101 zero entries and grows with a longer file,
// so every record has an entry and nothing is written outside the table.
inline constexpr int kContactTableInitialSize = 101;
inline std::vector<ContactRecord> ContactTable(kContactTableInitialSize);

} // namespace records
