#include "portal/landing.h"

#include "portal/requests.h"

namespace portal {

std::optional<Landing> recognizeLanding(const QString& location, const QString& domain)
{
    static const QString kSuffixes[] = {
        QString(),           QStringLiteral("1"), QStringLiteral("2"),
        QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"),
        QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"),
    };
    struct Family {
        const char* path;
        int mode;
    };
    static constexpr Family kFamilies[] = {{kContactsLandingPath, 1}, {kExpressSendPath, 2}};

    // Every address is built and compared; the domain is the same in all of them, so at
    // most one can be equal to the location.
    std::optional<Landing> found;
    for (const QString& suffix : kSuffixes) {
        for (const Family& family : kFamilies) {
            if (location == portalUrl(domain, suffix, family.path))
                found = Landing{suffix, family.mode};
        }
    }
    return found;
}

} // namespace portal
