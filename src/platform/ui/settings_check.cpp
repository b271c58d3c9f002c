#include "platform/ui/settings_check.h"

#include "platform/settings.h"
#include "platform/ui/message_box.h"

#include <QCoreApplication>

namespace platform {

void reportUnusableSettings()
{
    bool invalid = false;
    const QString domain = portalDomain(&invalid);
    if (invalid)
        showMessage(
            QCoreApplication::translate("platform::SettingsCheck",
                                        "The setting PortalDomain is not a plain host name, so the "
                                        "portal %1 is used instead.")
                .arg(domain));
    const int seconds = requestTimeoutSeconds(&invalid);
    if (invalid)
        showMessage(QCoreApplication::translate("platform::SettingsCheck",
                                                "The setting RequestTimeout is not a whole number "
                                                "of seconds from %1 to %2, so %3 seconds are used "
                                                "instead.")
                        .arg(kMinRequestTimeout)
                        .arg(kMaxRequestTimeout)
                        .arg(seconds));
}

} // namespace platform
