// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exchange/contact_import.h"
#include "exchange/record_stream.h"

#include <functional>

namespace exchange {

// ctinfo.dat read as streamContactRecords reads it: every record's name and number, in
// file order, as soon as its block has been read.
StreamEnd streamContacts(const std::function<void(const ContactEntry&)>& each,
                         const BlockEnd& blockEnd = {});

} // namespace exchange
