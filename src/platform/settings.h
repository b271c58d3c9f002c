#pragma once

#include <QString>

namespace platform {

// The settings store: on this platform an INI file at
// $XDG_CONFIG_HOME/Dunmere/Quorvalis.conf (values at top level), mode 0600.
// Every setting is read here, with its default from one table.
struct SettingsKey {
    const char* name;
    const char* defaultValue;
};

inline constexpr SettingsKey kPortalDomain{"PortalDomain", "sms.example.net"};
inline constexpr SettingsKey kHomePageUrl{"HomePageURL", "http://quorvalis.example.org/"};

// Full path of the settings file (honours XDG_CONFIG_HOME, so tests can move it).
QString settingsFilePath();

// The portal contract that may override the built-in one: portal.ini beside the settings.
QString portalContractFilePath();

// Value of a setting, or its default when the store or the value is missing.
QString readSetting(const SettingsKey& key);

QString portalDomain();
QString homePageUrl();

} // namespace platform
