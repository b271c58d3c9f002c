// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/settings.h"

#include "platform/own_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace platform {

// Turns the text values of one INI file into checked settings. The getters go through readSetting,
// which first asks ownershipOf about the file and answers with the key's default when the file is
// foreign; the getter then trims, parses and range-checks the text. A bad value never reaches the
// caller: it is replaced, and *invalid, where the getter offers it and the caller passed it, tells
// of the replacement. No value is held here between calls, and storeInboxWatchMinutes is the one
// writer, under the same ownership check.
QString settingsFilePath()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/Dunmere/Quorvalis.conf");
}

QString portalContractFilePath()
{
    return QFileInfo(settingsFilePath()).absolutePath() + QStringLiteral("/portal.ini");
}

// Missing does not count as foreign, so without a file reads give defaults and the first store may
// create it.
bool settingsFileIsForeign()
{
    return ownershipOf(settingsFilePath()) == Ownership::Foreign;
}

QString readSetting(const SettingsKey& key)
{
    // A file someone else could have written may name another portal or home page.
    if (settingsFileIsForeign())
        return QString::fromLatin1(key.defaultValue);
    const QSettings store(settingsFilePath(), QSettings::IniFormat);
    const QString value = store.value(QString::fromLatin1(key.name)).toString();
    // A key present with an empty value counts as unset.
    return value.isEmpty() ? QString::fromLatin1(key.defaultValue) : value;
}

bool isPlainHostName(const QString& name)
{
    // 253 and 63 are the DNS length limits for a whole name and for one label.
    if (name.isEmpty() || name.size() > 253)
        return false;
    for (const QStringView label : QStringView(name).split(QLatin1Char('.'))) {
        // Two dots in a row, or one at either end, leave an empty label: "sms..net" splits into
        // "sms", "" and "net" and is refused.
        if (label.isEmpty() || label.size() > 63)
            return false;
        for (const QChar c : label) {
            // ASCII ranges, not QChar::isLetter, so accented letters fail as do ':', '/' and '@'.
            const bool allowed = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                                 (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                                 (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                                 c == QLatin1Char('-');
            if (!allowed)
                return false;
        }
    }
    return true;
}

QString portalDomain(bool* invalid)
{
    const QString value = readSetting(kPortalDomain).trimmed().toLower();
    const bool bad = !isPlainHostName(value);
    if (invalid)
        *invalid = bad;
    return bad ? QString::fromLatin1(kPortalDomain.defaultValue) : value;
}

QString homePageUrl()
{
    return readSetting(kHomePageUrl);
}

std::optional<int> parseRequestTimeout(const QString& text)
{
    bool number = false;
    const int seconds = text.trimmed().toInt(&number);
    // " 90 " gives 90; "90s", "0" and "3601" give nothing.
    if (!number || seconds < kMinRequestTimeout || seconds > kMaxRequestTimeout)
        return std::nullopt;
    return seconds;
}

int requestTimeoutSeconds(bool* invalid)
{
    const std::optional<int> seconds = parseRequestTimeout(readSetting(kRequestTimeout));
    if (invalid)
        *invalid = !seconds;
    return seconds.value_or(QString::fromLatin1(kRequestTimeout.defaultValue).toInt());
}

int idleReleaseSeconds(bool* invalid)
{
    bool number = false;
    const int seconds = readSetting(kIdleRelease).trimmed().toInt(&number);
    const bool bad = !number || seconds < 0 || seconds > kMaxIdleRelease;
    if (invalid)
        *invalid = bad;
    // 0 is a valid answer here, so a bad value is told by the flag and not by the number.
    return bad ? QString::fromLatin1(kIdleRelease.defaultValue).toInt() : seconds;
}

namespace {

int wholeSetting(const SettingsKey& key, int highest, bool* invalid)
{
    bool number = false;
    const int value = readSetting(key).trimmed().toInt(&number);
    const bool bad = !number || value < 0 || value > highest;
    if (invalid)
        *invalid = bad;
    return bad ? QString::fromLatin1(key.defaultValue).toInt() : value;
}

} // namespace

int lateLimitMinutes(bool* invalid)
{
    // 365 days of 1440 minutes.
    return wholeSetting(kLateLimit, 525600, invalid);
}

int retryForHours(bool* invalid)
{
    return wholeSetting(kRetryFor, 8760, invalid);
}

int inboxWatchMinutes(bool* invalid)
{
    bool number = false;
    const int minutes = readSetting(kInboxWatch).trimmed().toInt(&number);
    const bool bad = !number || minutes < 0 || minutes > kMaxInboxWatch;
    if (invalid)
        *invalid = bad;
    return bad ? 0 : minutes;
}

std::chrono::seconds inboxWatchPace(int minutes)
{
    // Tested before the seconds are read, so InboxWatchSeconds cannot start a watch that is off.
    if (minutes <= 0)
        return std::chrono::seconds(0);
    bool number = false;
    const int seconds = readSetting(kInboxWatchSeconds).trimmed().toInt(&number);
    if (number && seconds >= 1 && seconds <= kMaxInboxWatchSeconds)
        return std::chrono::seconds(seconds);
    // The minutes convert to seconds on return: 10 becomes 600.
    return std::chrono::minutes(minutes);
}

bool storeInboxWatchMinutes(int minutes)
{
    if (settingsFileIsForeign())
        return false;
    QSettings store(settingsFilePath(), QSettings::IniFormat);
    store.setValue(QString::fromLatin1(kInboxWatch.name), minutes);
    // Written out now, so that the permissions land on the finished file and status() reports this
    // write.
    store.sync();
    // The writer may replace the file; it stays its owner's alone.
    QFile::setPermissions(settingsFilePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return store.status() == QSettings::NoError;
}

namespace {

bool switchedOn(const SettingsKey& key)
{
    const QString value = readSetting(key).trimmed().toLower();
    // Only these four words switch off; a misspelt "flase" leaves the setting on.
    return value != QLatin1String("false") && value != QLatin1String("0") &&
           value != QLatin1String("no") && value != QLatin1String("off");
}

} // namespace

bool notifyEnabled()
{
    return switchedOn(kNotify);
}

bool keepReceived()
{
    return switchedOn(kKeepReceived);
}

} // namespace platform
