// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/settings.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace platform {

// The ready-made texts the user keeps for the message field, in the settings as the
// array "Templates" (in their order). Read and written only where the settings file is the
// user's own.

// The templates stored; nothing when none were ever stored, so the built-in ones stand.
// An empty list is a list the user emptied.
std::optional<QStringList> storedTemplates(const QString& settingsPath = settingsFilePath());

// Replaces the stored templates; false when the settings cannot be written (then they are
// as they were). Makes the settings file (private to the user) when there is none.
bool storeTemplates(const QStringList& templates, const QString& settingsPath = settingsFilePath());

} // namespace platform
