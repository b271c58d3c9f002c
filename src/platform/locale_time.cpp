// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/locale_time.h"

namespace platform {
namespace {

// Turns a moment into the user's date and time text. The one-argument form passes the system
// locale on; the other starts from the short date and adds the time in a format whose zone field
// has been cut out. That cutting walks the locale's pattern character by character and uses this
// helper to drop blanks left dangling.
void chopTrailingBlanks(QString& text)
{
    while (!text.isEmpty() && text.back() == QLatin1Char(' '))
        text.chop(1);
}

} // namespace

QString longTimeFormatWithoutZone(const QLocale& locale)
{
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString out;
    out.reserve(format.size());
    bool quoted = false;
    bool skipBlanks = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\'')) {
            // '' is a literal quote and toggles twice, so the state stays right.
            quoted = !quoted;
        } else if (!quoted && c == QLatin1Char('t')) {
            // The whole run goes as one field: "HH:mm:ss tttt" becomes "HH:mm:ss".
            while (i + 1 < format.size() && format.at(i + 1) == QLatin1Char('t'))
                ++i;
            chopTrailingBlanks(out);
            // A zone at the very start takes the blank after it instead.
            skipBlanks = out.isEmpty();
            continue;
        } else if (!quoted && skipBlanks && c == QLatin1Char(' ')) {
            continue;
        }
        // After a zone in the middle the next blank is kept, so "HH:mm t AP" gives "HH:mm AP".
        skipBlanks = false;
        out.append(c);
    }
    chopTrailingBlanks(out);
    return out;
}

QString dateTimeText(const QDateTime& when, const QLocale& locale)
{
    QString text = locale.toString(when.date(), QLocale::ShortFormat);
    const QTime time = when.time();
    // Milliseconds are not looked at: 00:00:00.500 still gives the date alone.
    if (time.hour() == 0 && time.minute() == 0 && time.second() == 0)
        return text;
    text.append(QLatin1Char(' '));
    text.append(locale.toString(time, longTimeFormatWithoutZone(locale)));
    return text;
}

QString dateTimeText(const QDateTime& when)
{
    return dateTimeText(when, QLocale::system());
}

} // namespace platform
