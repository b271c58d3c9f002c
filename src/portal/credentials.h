#pragma once

#include <QString>

namespace portal {

// The credentials of the current run: empty at start, set only by the login dialog's OK,
// kept in memory only.
inline QString LoginEmail;
inline QString LoginPassword;

} // namespace portal
