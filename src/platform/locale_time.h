// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace platform {

// The user's date-time text: the short date, then, unless the time is midnight to the
// second, one blank and the long time without any time-zone field. Uses QLocale::system().
QString dateTimeText(const QDateTime& when);
QString dateTimeText(const QDateTime& when, const QLocale& locale);

// The locale's long time format with its time-zone fields (and the blanks that set them
// apart) taken out.
QString longTimeFormatWithoutZone(const QLocale& locale);

} // namespace platform
