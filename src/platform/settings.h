// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <chrono>
#include <optional>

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
inline constexpr SettingsKey kRequestTimeout{"RequestTimeout", "60"};
// The bounds a request timeout may take, in seconds.
inline constexpr int kMinRequestTimeout = 1;
inline constexpr int kMaxRequestTimeout = 3600;
inline constexpr SettingsKey kIdleRelease{"IdleRelease", "60"};
// The longest quiet period before the page is released, in seconds (a day).
inline constexpr int kMaxIdleRelease = 86400;
// Minutes a waiting message may be past its time at the program's start and still go.
inline constexpr SettingsKey kLateLimit{"LateLimit", "60"};
// Hours a message that could not reach the portal is tried again before it is held.
inline constexpr SettingsKey kRetryFor{"RetryFor", "24"};
// Where a remembered password is kept: "auto", "keyring" or "file".
inline constexpr SettingsKey kPasswordStore{"PasswordStore", "auto"};

// How often the inbox is looked at for new messages, in minutes; 0 looks never.
inline constexpr SettingsKey kInboxWatch{"InboxWatch", "0"};
inline constexpr int kMaxInboxWatch = 1440;
// For tests that cannot wait minutes: while the watch is on, seconds between its looks
// instead of InboxWatch's minutes (1 to kMaxInboxWatchSeconds; unset or bad keeps the
// minutes).
inline constexpr SettingsKey kInboxWatchSeconds{"InboxWatchSeconds", ""};
inline constexpr int kMaxInboxWatchSeconds = 86400;
// What "Watch the inbox" in the popup menu sets.
inline constexpr int kInboxWatchMenuMinutes = 10;

// Whether the program tells the desktop what became of a send while nobody looks at the
// strip ("true" or "false").
inline constexpr SettingsKey kNotify{"Notify", "true"};
// Whether the messages read from the inbox are kept in the user's data folder ("true" or
// "false"), so conversations show them when the portal no longer does.
inline constexpr SettingsKey kKeepReceived{"KeepReceived", "true"};

// Full path of the settings file (honours XDG_CONFIG_HOME, so tests can move it).
QString settingsFilePath();

// The portal contract that may override the built-in one: portal.ini beside the settings.
QString portalContractFilePath();

// True when a settings file is there but is not the user's own (another user's file or
// link, or one others may write to): then it is not read, and every setting has its
// default.
bool settingsFileIsForeign();

// Value of a setting, or its default when the store or the value is missing, or the store
// is not the user's own.
QString readSetting(const SettingsKey& key);

// PortalDomain trimmed and lower-cased. A value that is not a plain host name (labels of
// letters, digits and '-' joined by '.', none empty) gives the default instead, with
// *invalid set, so the portal's hosts are never built from it.
QString portalDomain(bool* invalid = nullptr);
QString homePageUrl();

// How long a log-in, a send or a mailbox view may wait for the portal, in seconds: a
// whole number from kMinRequestTimeout to kMaxRequestTimeout. Any other value gives the
// default instead, with *invalid set.
int requestTimeoutSeconds(bool* invalid = nullptr);
// The same rule for a value given elsewhere (the command line); nothing when it is bad.
std::optional<int> parseRequestTimeout(const QString& text);

// How long the window's page may stay unused before it and its renderer are released, in
// seconds: a whole number from 0 (never released) to kMaxIdleRelease. Any other value
// gives the default instead, with *invalid set.
int idleReleaseSeconds(bool* invalid = nullptr);

// LateLimit in minutes (0 to 525600) and RetryFor in hours (0 to 8760); any other value
// gives the default, with *invalid set.
int lateLimitMinutes(bool* invalid = nullptr);
int retryForHours(bool* invalid = nullptr);
// InboxWatch: a whole number from 0 (off) to kMaxInboxWatch. Any other value gives 0,
// with *invalid set.
int inboxWatchMinutes(bool* invalid = nullptr);
// The time between two looks for a watch that is on with `minutes` (InboxWatchSeconds
// when it is set and good, else the minutes); zero for zero minutes.
std::chrono::seconds inboxWatchPace(int minutes);
// Writes InboxWatch; false when the settings could not be written.
bool storeInboxWatchMinutes(int minutes);
// The Notify setting: false only for "false", "0", "no" or "off" (any case); anything else
// keeps the default, on.
bool notifyEnabled();
// KeepReceived, read as Notify is.
bool keepReceived();

// True for a plain host name as above ("sms.example.net", "localhost").
bool isPlainHostName(const QString& name);

} // namespace platform
