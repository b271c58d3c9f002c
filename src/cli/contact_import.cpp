/*
 * Turns the text of an address book into name and number entries, then sorts those entries into
 * what to store and what to report. readContactSource picks the vCard or the CSV reader, and both
 * give the same ContactSource, with an error and no entries when the text cannot be used.
 * planContacts takes such entries together with the book's present ones and works out a plan in
 * memory; it writes nothing itself. Problems with single entries are left to the plan, so one bad
 * entry does not stop the rest.
 */
#include "cli/contact_import.h"

#include "cli/csv.h"
#include "cli/single_byte_text.h"
#include "cli/vcard.h"
#include "records/contact_record.h"

#include <QSet>

namespace cli {
namespace {

// Taken from the record's own array, so the limit follows the record layout. The assertion holds
// both fields to one length, since planContacts checks and cuts name and number with this one
// value.
constexpr int kFieldLength = static_cast<int>(sizeof(records::ContactRecord{}.Name.chars));
static_assert(sizeof(records::ContactRecord{}.Phone.chars) == kFieldLength);

const QStringList kNameHeaders = {QStringLiteral("name"), QStringLiteral("full name"),
                                  QStringLiteral("display name"), QStringLiteral("fn")};
const QStringList kNumberHeaders = {QStringLiteral("number"),       QStringLiteral("phone"),
                                    QStringLiteral("phone number"), QStringLiteral("mobile"),
                                    QStringLiteral("mobile phone"), QStringLiteral("tel"),
                                    QStringLiteral("telephone"),    QStringLiteral("cell")};

// The header's order decides, not the order of the names: with "Mobile,Name,Phone" the number
// column is 0. Case and outer blanks are ignored, so " Full Name " matches; -1 when no column
// fits.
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
    // Without a line break indexOf gives -1, and left(-1) is the whole text, so a lone header line
    // still yields its separator.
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
            // A row may be shorter than the header; its absent cells read as empty instead of
            // indexing past the end.
            return column < row.size() ? row.at(column).trimmed() : QString();
        };
        const ContactEntry entry{cell(nameColumn), cell(numberColumn)};
        if (entry.name.isEmpty() && entry.number.isEmpty())
            continue; // a row with other columns only
        source.entries << entry;
    }
    return source;
}

// A card with two numbers becomes two entries of the same name, as a contact record holds one
// number.
ContactSource readVCard(const QString& text)
{
    const VCardBook book = parseVCards(text);
    if (!book.error.isEmpty())
        return {{}, QStringLiteral("not a vCard: ") + book.error};
    ContactSource source;
    for (const VCardContact& card : book.cards) {
        // A card without a number still counts: it is reported rather than lost in silence.
        if (card.numbers.isEmpty())
            source.entries << ContactEntry{card.name, QString()};
        for (const QString& number : card.numbers)
            source.entries << ContactEntry{card.name, number};
    }
    return source;
}

QString describe(const ContactEntry& entry)
{
    // The number stands in for the name in reports about an entry that has no name.
    return entry.name.isEmpty() ? entry.number : entry.name;
}

QString listed(const QString& characters)
{
    QStringList each;
    for (qsizetype i = 0; i < characters.size(); ++i) {
        // A surrogate pair is kept as one item, so a letter followed by an emoji (three code
        // units) is listed as two characters, not three.
        const qsizetype length = characters.at(i).isHighSurrogate() ? 2 : 1;
        each << characters.mid(i, length);
        i += length - 1;
    }
    return each.join(QLatin1String(" "));
}

} // namespace

ContactSource readContactSource(const QString& text, const QString& fileName)
{
    const bool vcardName = fileName.endsWith(QLatin1String(".vcf"), Qt::CaseInsensitive) ||
                           fileName.endsWith(QLatin1String(".vcard"), Qt::CaseInsensitive);
    // The file name outweighs the content: a .vcf file that is no vCard gets the vCard reader's
    // error and is not tried as CSV.
    if (vcardName || looksLikeVCard(text))
        return readVCard(text);
    return readCsv(text);
}

// Each entry ends as exactly one of skipped, duplicate or added; the cut ones are counted among
// the added as well. The order of the checks decides which problem is reported, as the first to
// skip an entry ends its turn.
ContactPlan planContacts(const QList<ContactEntry>& existing, const QList<ContactEntry>& entries,
                         bool cut)
{
    ContactPlan plan;
    QSet<QPair<QString, QString>> known;
    for (const ContactEntry& entry : existing)
        known.insert({entry.name, entry.number});

    for (const ContactEntry& given : entries) {
        // Composed first, so that an e with a separate combining accent becomes one character
        // before the character check, the length check and the comparison with known contacts.
        ContactEntry entry{given.name.normalized(QString::NormalizationForm_C),
                           given.number.normalized(QString::NormalizationForm_C)};
        const auto skip = [&](const QString& problem) {
            plan.reports << ContactReport{describe(entry), problem};
            ++plan.skipped;
        };
        if (entry.name.isEmpty()) {
            skip(QStringLiteral("no name"));
            continue;
        }
        if (entry.number.isEmpty()) {
            skip(QStringLiteral("no number"));
            continue;
        }
        const QString nameOutside = charactersOutsideSingleByteSet(entry.name);
        const QString numberOutside = charactersOutsideSingleByteSet(entry.number);
        if (!nameOutside.isEmpty() || !numberOutside.isEmpty()) {
            skip(QStringLiteral("holds characters the contact book cannot store: %1")
                     .arg(listed(nameOutside + numberOutside)));
            continue;
        }
        QStringList tooLong;
        if (entry.name.size() > kFieldLength)
            tooLong << QStringLiteral("name has %1 characters").arg(entry.name.size());
        if (entry.number.size() > kFieldLength)
            tooLong << QStringLiteral("number has %1 characters").arg(entry.number.size());
        const QString why = tooLong.join(QLatin1String(", ")) +
                            QStringLiteral(", more than the %1 a contact keeps").arg(kFieldLength);
        if (!tooLong.isEmpty() && !cut) {
            skip(why +
                 QStringLiteral(" (it would be cut; --cut stores the first %1)").arg(kFieldLength));
            continue;
        }
        // Kept before the cut, so the report shows the full name.
        const QString who = describe(entry);
        entry.name.truncate(kFieldLength);
        entry.number.truncate(kFieldLength);
        // Compared after the cut, because the book holds cut text: importing the same overlong
        // name again with --cut finds its stored form. Such an entry counts as a duplicate only,
        // not as cut.
        if (known.contains({entry.name, entry.number})) {
            ++plan.duplicates;
            continue;
        }
        if (!tooLong.isEmpty()) {
            plan.reports << ContactReport{who, why + QStringLiteral("; cut")};
            ++plan.cut;
        }
        // Makes a repeat later in the same import a duplicate too, including two long names that
        // become equal once cut and share a number.
        known.insert({entry.name, entry.number});
        plan.toAdd << entry;
    }
    return plan;
}

} // namespace cli
