// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/contacts_command.h"

#include "cli/command_line.h"
#include "cli/console.h"
#include "cli/contact_lookup.h"
#include "cli/exit_codes.h"
#include "cli/record_file_check.h"
#include "cli/text_table.h"
#include "exchange/contact_import.h"
#include "exchange/contact_list.h"
#include "exchange/csv.h"
#include "exchange/phone_number.h"
#include "records/contact_book.h"
#include "records/contact_record.h"
#include "records/contact_removal.h"
#include "records/io_error.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <optional>
#include <set>
#include <vector>

namespace cli {
namespace {

const QString kContacts = QStringLiteral("contacts");
const QString kFileName = QLatin1String(records::kContactFileName);
// Far beyond any address book of people; a bigger file is refused before it is read, so
// the import never takes the memory a huge file would ask for.
constexpr qint64 kLargestAddressBook = 16 * 1024 * 1024;

QString counted(int count, const char* one, const char* many)
{
    return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? one : many));
}

// For a command that needs the book: what a missing one means to it, after "no ctinfo.dat in
// FOLDER", and the exit code.
std::optional<CommandEnd> contactFileEnd(const QString& whenMissing, int exitCode)
{
    return recordFileEnd(
        records::kContactFileName,
        CommandEnd::complaint(noRecordFileText(records::kContactFileName) + whenMissing, exitCode));
}

// The contacts as an aligned table under the header Name, Number, written as they are
// read; how the reading ended.
exchange::StreamEnd writeContactsTable()
{
    // A name never needs more than its field; the number is the last column.
    TableStream table(out(), {QStringLiteral("Name"), QStringLiteral("Number")},
                      {sizeof(records::ContactRecord{}.Name.chars)});
    const exchange::StreamEnd end = exchange::streamContacts(
        [&](const exchange::ContactEntry& entry) {
            table.addRow({entry.name, entry.number});
        },
        [&table] { table.flush(); });
    table.finish();
    return end;
}

// The contacts as CSV lines under the header "name,number", written as they are read; how
// the reading ended.
exchange::StreamEnd writeContactsCsv(exchange::CsvCells cells)
{
    // The lines of a block go out together: one write and one conversion per block.
    QString text = QStringLiteral("name,number\r\n");
    const auto writeText = [&text] {
        writeOut(text);
        text.resize(0);
    };
    const exchange::StreamEnd end = exchange::streamContacts(
        [&](const exchange::ContactEntry& entry) {
            exchange::appendCsvCell(text, entry.name, cells);
            text += QLatin1Char(',');
            exchange::appendCsvCell(text, entry.number, cells);
            text += QLatin1String("\r\n");
        },
        writeText);
    writeText();
    return end;
}

int listContacts(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Lists the contact book (ctinfo.dat in the working directory) in file "
                       "order, every record of it."));
    const QCommandLineOption csv(
        QStringLiteral("csv"),
        QStringLiteral("Write RFC 4180 CSV (name, number) instead of a table. A cell that a "
                       "spreadsheet would run as a formula is written with a leading ', as "
                       "by 'history --csv'."));
    const QCommandLineOption raw(QStringLiteral("raw"),
                                 QStringLiteral("With --csv: write every cell as it is, with no "
                                                "leading ' (for scripts that want the text)."));
    parser.addOptions({csv, raw});
    const QString command = kContacts + QLatin1String(" list");
    if (const auto done = parseCommand(parser, command, arguments))
        return *done;
    if (parser.isSet(raw) && !parser.isSet(csv))
        return usageError(command, QStringLiteral("--raw goes with --csv"));
    if (!parser.positionalArguments().isEmpty())
        return usageError(command, QStringLiteral("unexpected argument '%1'")
                                       .arg(parser.positionalArguments().constFirst()));
    if (const auto end = contactFileEnd(QStringLiteral(": no contacts yet"), kExitOk))
        return endCommand(*end, command);

    const exchange::StreamEnd end =
        parser.isSet(csv) ? writeContactsCsv(parser.isSet(raw) ? exchange::CsvCells::Raw
                                                               : exchange::CsvCells::Guarded)
                          : writeContactsTable();
    if (end.failure != 0) {
        complain(records::fileErrorText(records::kContactFileName, end.failure));
        return kExitFailed;
    }
    return kExitOk;
}

struct ExistingContacts {
    QList<exchange::ContactEntry> entries;
    int failure = 0; // the I/O error code that stopped the loading; 0 when none did
};

// The editor's loading first: the records pass through the book's buffer, as they do
// before the editor saves.
ExistingContacts loadExistingContacts(records::ContactBook& book)
{
    ExistingContacts existing;
    try {
        book.loadNames([&](const QString& name) {
            existing.entries << exchange::ContactEntry{name, book.buffer().Phone.text()};
        });
    } catch (const records::IoError& error) {
        existing.failure = error.code();
    }
    if (existing.failure != 0)
        book.release();
    return existing;
}

struct SavedContacts {
    int added = 0;
    int failure = 0; // the I/O error code that stopped the saving; 0 when none did
};

// Saves the entries as the contact editor saves a contact, one record after the other.
SavedContacts saveContacts(records::ContactBook& book, const QList<exchange::ContactEntry>& entries)
{
    SavedContacts saved;
    for (const exchange::ContactEntry& entry : entries) {
        try {
            book.save(-1, entry.name, entry.number);
        } catch (const records::IoError& error) {
            book.release();
            saved.failure = error.code();
            break;
        }
        ++saved.added;
    }
    if (entries.isEmpty())
        book.release();
    return saved;
}

// How the closing line counts: an import names every count, a single contact only what
// became of it.
enum class Summary { Every, WhatHappened };

// The closing line: what was added, skipped, cut and left unwritten; the exit code. A
// contact given on the command line and skipped for a problem is bad input, as any other
// (2); an imported one is something that did not go through (1).
int reportSaved(const exchange::ContactPlan& plan, const SavedContacts& saved, Summary kind)
{
    QStringList summary{counted(saved.added, "added", "added")};
    if (kind == Summary::Every || plan.duplicates > 0)
        summary << counted(plan.duplicates, "duplicate skipped", "duplicates skipped");
    if (kind == Summary::Every || plan.skipped > 0)
        summary << counted(plan.skipped, "skipped with a problem", "skipped with problems");
    if (plan.cut > 0)
        summary << counted(plan.cut, "cut", "cut");
    if (saved.failure != 0) {
        complain(records::fileErrorText(records::kContactFileName, saved.failure));
        summary << counted(static_cast<int>(plan.toAdd.size()) - saved.added, "not written",
                           "not written");
    }
    out() << summary.join(QLatin1String(", ")) << '\n';
    out().flush();
    if (saved.failure != 0)
        return kExitFailed;
    if (plan.skipped > 0)
        return kind == Summary::WhatHappened ? kExitUsage : kExitFailed;
    return kExitOk;
}

// Adds the entries as the contact editor saves a contact, one record after the other, and
// reports what was skipped, cut and added.
int addContacts(const QList<exchange::ContactEntry>& entries, bool cut, Summary kind)
{
    // A missing book is made by the first save.
    if (const auto end = recordFileEnd(records::kContactFileName, std::nullopt))
        return endCommand(*end, kContacts);

    records::ContactBook book;
    const ExistingContacts existing = loadExistingContacts(book);
    if (existing.failure != 0) {
        complain(records::fileErrorText(records::kContactFileName, existing.failure));
        return kExitFailed;
    }

    const exchange::ContactPlan plan = exchange::planContacts(existing.entries, entries, cut);
    for (const exchange::ContactReport& report : plan.reports)
        err() << '"' << printable(report.who) << "\": " << printable(report.problem) << '\n';
    err().flush();
    return reportSaved(plan, saveContacts(book, plan.toAdd), kind);
}

QCommandLineOption cutOption()
{
    return QCommandLineOption(QStringLiteral("cut"),
                              QStringLiteral("Store a name or number longer than 20 characters "
                                             "cut to its first 20 instead of skipping it."));
}

int addContact(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Adds one contact at the end of the contact book (ctinfo.dat, made "
                       "when missing). The number is stored plain: digits with an optional "
                       "leading +, its blanks, -, (, ) and / taken out. A contact with the same "
                       "name and number is not added twice."));
    parser.addPositionalArgument(QStringLiteral("NAME"), QStringLiteral("The contact's name."));
    parser.addPositionalArgument(QStringLiteral("NUMBER"),
                                 QStringLiteral("The phone number, with the country code."));
    const QCommandLineOption cut = cutOption();
    parser.addOption(cut);
    const QString command = kContacts + QLatin1String(" add");
    if (const auto done = parseCommand(parser, command, arguments))
        return *done;
    const QStringList given = parser.positionalArguments();
    if (given.size() != 2)
        return usageError(command, QStringLiteral("give a NAME and a NUMBER"));
    if (const QString problem = exchange::checkPhoneNumber(given.at(1)).problem; !problem.isEmpty())
        return usageError(command, problem);
    return addContacts({exchange::ContactEntry{given.at(0), given.at(1)}}, parser.isSet(cut),
                       Summary::WhatHappened);
}

// The address book's text, without its byte order mark; nothing when it cannot be read
// as UTF-8 text or is larger than kLargestAddressBook (said on standard error).
std::optional<QString> readAddressBook(const QString& path)
{
    QFile file(path);
    if (!QFileInfo::exists(path)) {
        complain(QStringLiteral("%1: does not exist").arg(path));
        return std::nullopt;
    }
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        complain(QStringLiteral("%1: cannot be read%2")
                     .arg(path, QFileInfo(path).isDir() ? QStringLiteral(" (a folder)")
                                                        : QStringLiteral("")));
        return std::nullopt;
    }
    // Read no further than one byte past the limit: a file may grow while it is read.
    const QByteArray bytes = file.read(kLargestAddressBook + 1);
    if (bytes.size() > kLargestAddressBook) {
        complain(QStringLiteral("%1: larger than 16 MB, too large for an address book; nothing "
                                "was imported")
                     .arg(path));
        return std::nullopt;
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder(bytes);
    if (decoder.hasError()) {
        complain(QStringLiteral("%1: not UTF-8 text").arg(path));
        return std::nullopt;
    }
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

int importContacts(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Adds the contacts of an address book to the contact book (ctinfo.dat, made when "
        "missing).\nFILE is a vCard 3.0 or 4.0 file (one contact a card, named by FN or N, with "
        "its "
        "first mobile TEL, else its first TEL) or "
        "UTF-8 CSV whose first line names a name column (name, full name, display name) "
        "and a number column (number, phone, mobile, tel, ...). Numbers are stored plain, "
        "as by 'contacts add'. Contacts already there are skipped and counted; one that "
        "cannot be stored is reported and skipped."));
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The address book."));
    const QCommandLineOption cut = cutOption();
    parser.addOption(cut);
    const QString command = kContacts + QLatin1String(" import");
    if (const auto done = parseCommand(parser, command, arguments))
        return *done;
    const QStringList given = parser.positionalArguments();
    if (given.size() != 1)
        return usageError(command, QStringLiteral("give one FILE"));

    const QString path = given.constFirst();
    const std::optional<QString> text = readAddressBook(path);
    if (!text)
        return kExitUsage;
    const exchange::ContactSource source = exchange::readContactSource(*text, path);
    if (!source.error.isEmpty()) {
        complain(QStringLiteral("%1: %2").arg(path, source.error));
        return kExitUsage;
    }
    return addContacts(source.entries, parser.isSet(cut), Summary::Every);
}

int removeContact(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Removes a contact from the contact book (ctinfo.dat in the working "
                       "directory): the book is written anew with the other contacts, each "
                       "as it was, and put in place in one step. A NAME that contacts with "
                       "different numbers have needs the NUMBER too."));
    parser.addPositionalArgument(QStringLiteral("NAME"), QStringLiteral("The contact's name."));
    parser.addPositionalArgument(QStringLiteral("NUMBER"),
                                 QStringLiteral("Its number, where the name is not enough."),
                                 QStringLiteral("[NUMBER]"));
    const QString command = kContacts + QLatin1String(" remove");
    if (const auto done = parseCommand(parser, command, arguments))
        return *done;
    const QStringList given = parser.positionalArguments();
    if (given.isEmpty() || given.size() > 2)
        return usageError(command, QStringLiteral("give a NAME (and its NUMBER)"));
    const QString name = given.at(0);
    const std::optional<QString> number =
        given.size() == 2 ? std::optional(given.at(1)) : std::nullopt;
    if (const auto end = contactFileEnd(QStringLiteral(": no contacts to remove"), kExitUsage))
        return endCommand(*end, command);

    // Chosen from the book as it is under the lock, so nothing can come between.
    QString ambiguity;
    int removed = 0;
    try {
        removed = records::removeContactRecords(
            [&](const std::vector<records::ContactRecord>& all) -> std::set<int> {
                QList<exchange::ContactEntry> book;
                book.reserve(static_cast<qsizetype>(all.size()));
                for (const records::ContactRecord& record : all)
                    book << exchange::ContactEntry{record.Name.text(), record.Phone.text()};
                const ContactMatch match = findContact(book, name, number);
                if (!match.ambiguity.isEmpty()) {
                    ambiguity = match.ambiguity + QStringLiteral("; give the NUMBER too");
                    return {};
                }
                std::set<int> chosen;
                for (const qsizetype place : match.places)
                    chosen.insert(static_cast<int>(place));
                return chosen;
            });
    } catch (const records::IoError& error) {
        complain(records::fileErrorText(records::kContactFileName, error.code()) +
                 QStringLiteral("; nothing was removed"));
        return kExitFailed;
    }
    if (!ambiguity.isEmpty())
        return usageError(command, ambiguity);
    if (removed == 0) {
        complain(QStringLiteral("no contact named '%1'%2 in %3")
                     .arg(name,
                          number ? QStringLiteral(" with the number %1").arg(*number) : QString(),
                          kFileName));
        return kExitUsage;
    }
    out() << counted(removed, "removed", "removed") << '\n';
    out().flush();
    return kExitOk;
}

} // namespace

int runContacts(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("The contact book, ctinfo.dat in the working directory, as the window's "
                       "Config and Contacts use it.\n\nActions:\n"
                       "  list                  list the contacts\n"
                       "  add NAME NUMBER       add one contact\n"
                       "  import FILE           add the contacts of a vCard or CSV file\n"
                       "  remove NAME [NUMBER]  remove a contact\n\n"
                       "'contacts ACTION --help' tells more about each."));
    parser.addPositionalArgument(QStringLiteral("ACTION"),
                                 QStringLiteral("list, add, import or remove."));
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    if (const auto done = parseCommand(parser, kContacts, arguments))
        return *done;
    QStringList rest = parser.positionalArguments();
    if (rest.isEmpty())
        return usageError(kContacts, QStringLiteral("give an action: list, add, import or remove"));
    const QString action = rest.takeFirst();
    rest.prepend(arguments.constFirst());
    if (action == QLatin1String("list"))
        return listContacts(rest);
    if (action == QLatin1String("add"))
        return addContact(rest);
    if (action == QLatin1String("import"))
        return importContacts(rest);
    if (action == QLatin1String("remove"))
        return removeContact(rest);
    return usageError(kContacts, QStringLiteral("unknown action '%1'").arg(action));
}

} // namespace cli
