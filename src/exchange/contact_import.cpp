// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/contact_import.h"

#include "exchange/csv.h"
#include "exchange/phone_number.h"
#include "exchange/single_byte_text.h"
#include "exchange/vcard.h"
#include "records/contact_record.h"

#include <QSet>

#include <algorithm>

namespace exchange {
namespace {

constexpr int kFieldLength = static_cast<int>(sizeof(records::ContactRecord{}.Name.chars));
static_assert(sizeof(records::ContactRecord{}.Phone.chars) == kFieldLength);

const QStringList kNameHeaders = {QStringLiteral("name"), QStringLiteral("full name"),
                                  QStringLiteral("display name"), QStringLiteral("fn")};
const QStringList kNumberHeaders = {QStringLiteral("number"),       QStringLiteral("phone"),
                                    QStringLiteral("phone number"), QStringLiteral("mobile"),
                                    QStringLiteral("mobile phone"), QStringLiteral("tel"),
                                    QStringLiteral("telephone"),    QStringLiteral("cell")};

// A name or number as read from an address book: trimmed, and without the "'" that a
// guarded CSV export (this program's or a spreadsheet's) puts before a formula start.
QString importedText(const QString& text)
{
    return unguardedCell(text.trimmed()).trimmed();
}

qsizetype columnOf(const QStringList& header, const QStringList& names)
{
    for (qsizetype i = 0; i < header.size(); ++i) {
        if (names.contains(header.at(i).trimmed().toLower()))
            return i;
    }
    return -1;
}

ContactSource readCsv(const QString& text)
{
    const QString firstLine = text.left(text.indexOf(QLatin1Char('\n')));
    const CsvTable table = parseCsv(text, csvSeparatorOf(firstLine));
    if (!table.error.isEmpty())
        return {{}, table.error};
    if (table.rows.isEmpty())
        return {{}, QStringLiteral("empty")};
    const QStringList& header = table.rows.constFirst();
    const qsizetype nameColumn = columnOf(header, kNameHeaders);
    const qsizetype numberColumn = columnOf(header, kNumberHeaders);
    if (nameColumn < 0 || numberColumn < 0)
        return {{},
                QStringLiteral("neither a vCard nor CSV whose first line names a name "
                               "column and a number column (e.g. name,number)")};
    ContactSource source;
    for (qsizetype r = 1; r < table.rows.size(); ++r) {
        const QStringList& row = table.rows.at(r);
        const auto cell = [&row](qsizetype column) {
            return column < row.size() ? importedText(row.at(column)) : QString();
        };
        const ContactEntry entry{cell(nameColumn), cell(numberColumn),
                                 QStringLiteral("line %1").arg(table.lines.value(r))};
        if (entry.name.isEmpty() && entry.number.isEmpty())
            continue; // a row with other columns only
        source.entries << entry;
    }
    return source;
}

ContactSource readVCard(const QString& text)
{
    const VCardBook book = parseVCards(text);
    if (!book.error.isEmpty())
        return {{}, QStringLiteral("not a vCard: ") + book.error};
    ContactSource source;
    int cardNumber = 0;
    for (const VCardContact& card : book.cards) {
        const QString origin = QStringLiteral("card %1 (line %2)").arg(++cardNumber).arg(card.line);
        // One contact a card, with its mobile number where it has one: a name the book held
        // twice, with two numbers, could not be sent to by name. A card without a number
        // still counts: it is reported rather than lost in silence.
        // A control character in any of its numbers, the ones not taken included, keeps
        // the whole card out: nothing of a card made so is trusted.
        QString number = card.chosenNumber();
        for (const QString& other : card.numbers) {
            if (holdsControlCharacter(other))
                number = other;
        }
        source.entries << ContactEntry{importedText(card.name), importedText(number), origin};
    }
    return source;
}

// The origins (lines, cards) of which an entry holds a control character.
QSet<QString> originsWithControlCharacters(const QList<ContactEntry>& entries)
{
    QSet<QString> found;
    for (const ContactEntry& entry : entries) {
        if (!entry.origin.isEmpty() &&
            (holdsControlCharacter(entry.name) || holdsControlCharacter(entry.number)))
            found.insert(entry.origin);
    }
    return found;
}

QString describe(const ContactEntry& entry)
{
    return entry.name.isEmpty() ? entry.number : entry.name;
}

// Why the entry cannot be stored at all; empty when it can.
QString storageProblem(const ContactEntry& entry)
{
    if (entry.name.isEmpty())
        return QStringLiteral("no name");
    if (entry.number.isEmpty())
        return QStringLiteral("no number");
    const QString nameOutside = charactersOutsideSingleByteSet(entry.name);
    const QString numberOutside = charactersOutsideSingleByteSet(entry.number);
    if (!nameOutside.isEmpty() || !numberOutside.isEmpty())
        return QStringLiteral("holds characters the contact book cannot store: %1")
            .arg(spacedCharacters(nameOutside + numberOutside));
    return QString();
}

// Which of the name and the number is longer than its field, and by how much; empty when
// neither is.
QString lengthProblem(const ContactEntry& entry)
{
    QStringList tooLong;
    if (entry.name.size() > kFieldLength)
        tooLong << QStringLiteral("name has %1 characters").arg(entry.name.size());
    if (entry.number.size() > kFieldLength)
        tooLong << QStringLiteral("number has %1 characters").arg(entry.number.size());
    if (tooLong.isEmpty())
        return QString();
    return tooLong.join(QLatin1String(", ")) +
           QStringLiteral(", more than the %1 a contact keeps").arg(kFieldLength);
}

// The number as the book keeps it: plain digits when it reads as a phone number, else as
// written (a record from before numbers were checked).
QString keptNumber(const QString& number)
{
    const PhoneNumber checked = checkPhoneNumber(number);
    return checked.problem.isEmpty() ? checked.plain : number;
}

void skip(ContactPlan& plan, const ContactEntry& entry, const QString& problem)
{
    plan.reports << ContactReport{describe(entry), problem};
    ++plan.skipped;
}

} // namespace

ContactSource readContactSource(const QString& text, const QString& fileName)
{
    const bool vcardName = fileName.endsWith(QLatin1String(".vcf"), Qt::CaseInsensitive) ||
                           fileName.endsWith(QLatin1String(".vcard"), Qt::CaseInsensitive);
    if (vcardName || looksLikeVCard(text))
        return readVCard(text);
    return readCsv(text);
}

ContactPlan planContacts(const QList<ContactEntry>& existing, const QList<ContactEntry>& entries,
                         bool cut)
{
    ContactPlan plan;
    QSet<QPair<QString, QString>> known;
    // Numbers are compared plain, so "+1 555 0100" already there is "+15550100".
    for (const ContactEntry& entry : existing)
        known.insert({entry.name, keptNumber(entry.number)});

    // Nothing of such a line or card is taken, and it is named by where it stands: its text
    // is what must not be shown. An entry that names no origin stands alone, so one bad
    // entry never takes unrelated ones down with it.
    const QSet<QString> refused = originsWithControlCharacters(entries);
    QSet<QString> reported;
    for (const ContactEntry& given : entries) {
        const bool refusedHere = given.origin.isEmpty()
                                     ? holdsControlCharacter(given.name + given.number)
                                     : refused.contains(given.origin);
        if (refusedHere) {
            if (given.origin.isEmpty() || !reported.contains(given.origin)) {
                reported.insert(given.origin);
                plan.reports << ContactReport{given.origin.isEmpty() ? QStringLiteral("an entry")
                                                                     : given.origin,
                                              QStringLiteral("holds a control character")};
                ++plan.skipped;
            }
            continue;
        }
        ContactEntry entry{given.name.normalized(QString::NormalizationForm_C),
                           given.number.normalized(QString::NormalizationForm_C), given.origin};
        if (const QString problem = storageProblem(entry); !problem.isEmpty()) {
            skip(plan, entry, problem);
            continue;
        }
        const PhoneNumber number = checkPhoneNumber(entry.number);
        if (!number.problem.isEmpty()) {
            skip(plan, entry, number.problem);
            continue;
        }
        entry.number = number.plain;
        const QString tooLong = lengthProblem(entry);
        if (!tooLong.isEmpty() && !cut) {
            skip(plan, entry,
                 tooLong + QStringLiteral(" (it would be cut; --cut stores the first %1)")
                               .arg(kFieldLength));
            continue;
        }
        const QString who = describe(entry);
        entry.name.truncate(kFieldLength);
        entry.number.truncate(kFieldLength);
        if (known.contains({entry.name, keptNumber(entry.number)})) {
            ++plan.duplicates;
            continue;
        }
        if (!tooLong.isEmpty()) {
            plan.reports << ContactReport{who, tooLong + QStringLiteral("; cut")};
            ++plan.cut;
        }
        known.insert({entry.name, entry.number});
        plan.toAdd << entry;
    }
    return plan;
}

} // namespace exchange
