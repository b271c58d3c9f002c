// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/locale_time.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks how a date and time are written for a given locale, and that the time format used for it
// carries no zone. One test compares finished texts for chosen locales on this fixed day; the
// other goes through the locales Qt knows and inspects the bare format.
const QDate kDay(2000, 12, 15);

TEST(LocaleTime, ShortDateThenLongTimeWithoutZone)
{
    struct Case {
        const char* locale;
        QTime time;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"en_US", QTime(15, 4, 5), "12/15/00 3:04:05 PM"},
        {"de_DE", QTime(15, 4, 5), "15.12.00 15:04:05"},
        {"en_GB", QTime(9, 0, 0), "15/12/2000 09:00:00"},
        // The zone leads this locale's format; the blank after it goes with it.
        {"zh_CN", QTime(15, 4, 5), "2000/12/15 15:04:05"},
        // Midnight to the second shows the date alone; milliseconds do not count.
        {"en_US", QTime(0, 0, 0), "12/15/00"},
        {"en_US", QTime(0, 0, 0, 999), "12/15/00"},
        {"en_US", QTime(0, 0, 1), "12/15/00 12:00:01 AM"},
    };
    for (const Case& c : cases) {
        const QLocale locale(QString::fromLatin1(c.locale));
        EXPECT_EQ(platform::dateTimeText(QDateTime(kDay, c.time), locale),
                  QString::fromUtf8(c.expected))
            << c.locale << " " << c.time.toString().toStdString();
    }
}

TEST(LocaleTime, NoLocaleKeepsAZoneField)
{
    for (const QLocale& locale : QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript,
                                                          QLocale::AnyTerritory)) {
        const QString format = platform::longTimeFormatWithoutZone(locale);
        // In a Qt format, text between single quotes is literal, so a t counts as a zone field
        // only outside them. A doubled quote flips the flag twice and leaves it unchanged.
        bool quoted = false;
        for (const QChar c : format) {
            if (c == QLatin1Char('\''))
                quoted = !quoted;
            EXPECT_FALSE(!quoted && c == QLatin1Char('t')) << locale.name().toStdString();
        }
        // Removing a zone at either end must take its neighbouring blank along.
        EXPECT_FALSE(format.startsWith(QLatin1Char(' ')) || format.endsWith(QLatin1Char(' ')))
            << locale.name().toStdString();
    }
}

} // namespace
