#pragma once

#include <QString>

namespace records {

// The phone number last chosen in the contact picker; empty at start and never cleared.
// The main window copies it into its number box whenever it is activated.
inline QString PickedNumber;

} // namespace records
