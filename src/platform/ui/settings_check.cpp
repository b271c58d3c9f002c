// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/settings_check.h"

#include "platform/settings.h"
#include "platform/ui/message_box.h"

#include <QCoreApplication>
#include <QDir>

namespace platform {

// Checks first whether the settings file is used at all, then three settings one after another,
// and shows a separate message box for each problem, so one call can bring up to four. Each reader
// returns a value and tells through the shared flag whether the configured one was rejected; the
// box then names the returned value as the one in use.
void reportUnusableSettings()
{
    if (settingsFileIsForeign())
        showMessage(QCoreApplication::translate("platform::SettingsCheck",
                                                "The settings file %1 is not used, since it is "
                                                "not yours alone (another user owns it, or others "
                                                "may write to it); the defaults are used instead.")
                        .arg(QDir::toNativeSeparators(settingsFilePath())));
    // One flag serves all three readers, so each must write it on success too: a true left from an
    // earlier setting would bring a box for a good one.
    bool invalid = false;
    const QString domain = portalDomain(&invalid);
    if (invalid)
        showMessage(
            QCoreApplication::translate("platform::SettingsCheck",
                                        "The setting PortalDomain is not a plain host name, so the "
                                        "portal %1 is used instead.")
                .arg(domain));
    const int seconds = requestTimeoutSeconds(&invalid);
    // translate() fills %n from its count argument, which also picks the plural form, so the arg()
    // calls fill only %1 and %2, lower limit first.
    if (invalid)
        showMessage(QCoreApplication::translate("platform::SettingsCheck",
                                                "The setting RequestTimeout is not a whole number "
                                                "of seconds from %1 to %2, so %n seconds are used "
                                                "instead.",
                                                nullptr, seconds)
                        .arg(kMinRequestTimeout)
                        .arg(kMaxRequestTimeout));
    const int idle = idleReleaseSeconds(&invalid);
    // The lower limit 0 is part of the text here, so the upper one is %1.
    if (invalid)
        showMessage(QCoreApplication::translate("platform::SettingsCheck",
                                                "The setting IdleRelease is not a whole number "
                                                "of seconds from 0 to %1, so %n seconds are used "
                                                "instead.",
                                                nullptr, idle)
                        .arg(kMaxIdleRelease));
}

} // namespace platform
