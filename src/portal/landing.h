#pragma once

#include <QString>

#include <optional>

namespace portal {

// Where an accepted log-in may land: the account's server and its send-page family.
struct Landing {
    QString serverSuffix; // "" or "1" to "8"
    int portalMode;       // 1 standard family (contacts page), 2 express family (xsms page)
};

// Compares the location, whole and case-sensitive, with the eighteen landing addresses
// "http://www" + suffix + "." + domain + path; anything else is not a landing.
std::optional<Landing> recognizeLanding(const QString& location, const QString& domain);

} // namespace portal
