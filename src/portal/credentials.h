// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace portal {

// The portal account's e-mail address and password for one log-in, as the login dialog or
// the command line gave them; kept in memory only, by whoever logs in with them.
struct Credentials {
    QString email;
    QString password;

    // Both given: only then is a refused log-in posted again.
    bool complete() const { return !email.isEmpty() && !password.isEmpty(); }

    bool operator==(const Credentials&) const = default;
};

} // namespace portal
