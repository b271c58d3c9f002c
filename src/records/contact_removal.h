// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/contact_record.h"

#include <functional>
#include <set>
#include <vector>

namespace records {

// Picks, from every record of the contact book in file order, the record numbers to remove.
using ContactRemovalChoice = std::function<std::set<int>(const std::vector<ContactRecord>&)>;

// Removes from the contact book ("ctinfo.dat" in the working directory) the records that
// `choose` picks and keeps the others in their order, each byte as it was. The book is
// read and chosen from, and then replaced in one step by a file with its permissions (a
// reader finds the old book or the new one, never a part of either), all while the book's
// lock is held: a save waiting for the lock writes into the new book. Nothing changes when
// no record is picked. Returns how many records went. Raises IoError: 2 when there is no
// book, 5 when it or its folder may not be written, 100 when it ends in a part of a
// record, 101 when the disk is full, ...
int removeContactRecords(const ContactRemovalChoice& choose);

} // namespace records
