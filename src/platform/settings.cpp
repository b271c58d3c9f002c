#include "platform/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace platform {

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

QString readSetting(const SettingsKey& key)
{
    const QSettings store(settingsFilePath(), QSettings::IniFormat);
    const QString value = store.value(QString::fromLatin1(key.name)).toString();
    return value.isEmpty() ? QString::fromLatin1(key.defaultValue) : value;
}

QString portalDomain()
{
    return readSetting(kPortalDomain);
}

QString homePageUrl()
{
    return readSetting(kHomePageUrl);
}

} // namespace platform
