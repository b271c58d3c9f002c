// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/contact_lookup.h"

#include "exchange/phone_number.h"

#include <QStringList>

namespace cli {

QString comparableNumber(const QString& written)
{
    const exchange::PhoneNumber checked = exchange::checkPhoneNumber(written);
    // A number with a problem is compared as the text it is, blanks included.
    return checked.problem.isEmpty() ? checked.plain : written;
}

ContactMatch findContact(const QList<exchange::ContactEntry>& book, const QString& name,
                         const std::optional<QString>& number)
{
    const std::optional<QString> wanted =
        number ? std::optional(comparableNumber(*number)) : std::nullopt;
    ContactMatch match;
    // The second pass runs only when the first found nothing. In a book with 'Ann' and 'ann',
    // asking for 'ann' picks just that one, while 'ANN' picks both.
    for (const Qt::CaseSensitivity sense : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
        for (qsizetype place = 0; place < book.size(); ++place) {
            const exchange::ContactEntry& contact = book.at(place);
            if (contact.name.compare(name, sense) == 0 &&
                (!wanted || comparableNumber(contact.number) == *wanted))
                match.places << place;
        }
        if (!match.places.isEmpty())
            break;
    }

    QStringList numbers;
    QStringList each;
    for (const qsizetype place : match.places) {
        const exchange::ContactEntry& contact = book.at(place);
        // Counts distinct numbers, not records, so a contact stored twice is no ambiguity. With a
        // number given, the matches all share it and this never exceeds one.
        if (const QString compared = comparableNumber(contact.number); !numbers.contains(compared))
            numbers << compared;
        each << QStringLiteral("'%1' %2").arg(contact.name, contact.number);
    }
    if (numbers.size() > 1) {
        // Name and list go in with one arg call, so a "%3" inside a name is not taken for a
        // placeholder.
        match.ambiguity = QStringLiteral("%1 contacts are named '%2': %3")
                              .arg(match.places.size())
                              .arg(name, each.join(QLatin1String(", ")));
        // Cleared so that a caller acting on places alone touches no record of an ambiguous name.
        match.places.clear();
    }
    return match;
}

} // namespace cli
