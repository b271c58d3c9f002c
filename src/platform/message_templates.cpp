// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/message_templates.h"

#include "platform/own_files.h"
#include "platform/private_files.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace platform {
namespace {

// Keeps the user's message templates as an array in an INI settings file. Reading and writing both
// check who owns the file before QSettings touches it. Writing creates a missing file first,
// replaces the array as a whole and then syncs, so a failed write shows in the result.
const QString kTemplates = QStringLiteral("Templates");
const QString kText = QStringLiteral("text");

} // namespace

std::optional<QStringList> storedTemplates(const QString& settingsPath)
{
    if (ownershipOf(settingsPath) != Ownership::Own)
        return std::nullopt;
    QSettings store(settingsPath, QSettings::IniFormat);
    // The array's size tells a list emptied by the user from one never stored.
    if (!store.contains(kTemplates + QStringLiteral("/size")))
        return std::nullopt;
    QStringList templates;
    const int count = store.beginReadArray(kTemplates);
    for (int i = 0; i < count; ++i) {
        store.setArrayIndex(i);
        const QString text = store.value(kText).toString();
        // Empty entries are dropped, so a stored size of 3 can give two templates.
        if (!text.isEmpty())
            templates << text;
    }
    store.endArray();
    return templates;
}

bool storeTemplates(const QStringList& templates, const QString& settingsPath)
{
    // exists() follows links, so a dangling link looks missing; the link test keeps a file from
    // being created through it.
    if (!QFile::exists(settingsPath) && !QFileInfo(settingsPath).isSymLink() &&
        !createPrivateFile(settingsPath))
        return false;
    if (ownershipOf(settingsPath) != Ownership::Own || !canReadAndWrite(settingsPath))
        return false;
    QSettings store(settingsPath, QSettings::IniFormat);
    if (store.status() != QSettings::NoError)
        return false;
    // Without this, going from five templates to three would leave entries 4 and 5 in the file.
    store.remove(kTemplates);
    // The explicit size writes a 0 for an empty list, which storedTemplates() needs to see.
    store.beginWriteArray(kTemplates, static_cast<int>(templates.size()));
    for (int i = 0; i < templates.size(); ++i) {
        store.setArrayIndex(i);
        store.setValue(kText, templates.at(i));
    }
    store.endArray();
    // Forces the write now, so that status() below covers it.
    store.sync();
    if (store.status() != QSettings::NoError)
        return false;
    // The settings writer may replace the file; it stays private to its owner.
    QFile::setPermissions(settingsPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

} // namespace platform
