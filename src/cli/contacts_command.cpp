#include "cli/contacts_command.h"

#include "cli/command_line.h"
#include "cli/console.h"
#include "cli/contact_import.h"
#include "cli/exit_codes.h"
#include "cli/record_files.h"
#include "cli/text_table.h"
#include "records/contact_book.h"
#include "records/io_error.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace cli {
namespace {

const QString kContacts = QStringLiteral("contacts");
const QString kFileName = QLatin1String(records::kContactFileName);

QString counted(int count, const char* one, const char* many)
{
    return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? one : many));
}

int notOrdinary()
{
    complain(QStringLiteral("%1 is not an ordinary file").arg(kFileName));
    return kExitFailed;
}

int listContacts(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Lists the contact book (ctinfo.dat in the working directory) in file "
                       "order."));
    const QString command = kContacts + QLatin1String(" list");
    if (const auto done = parseCommand(parser, command, arguments))
        return *done;
    if (!parser.positionalArguments().isEmpty())
        return usageError(command, QStringLiteral("unexpected argument '%1'")
                                       .arg(parser.positionalArguments().constFirst()));

    switch (recordFileState(records::kContactFileName)) {
    case RecordFileState::Missing:
        complain(QStringLiteral("no %1 in %2: no contacts yet")
                     .arg(kFileName, QDir::toNativeSeparators(QDir::currentPath())));
        return kExitOk;
    case RecordFileState::NotOrdinary:
        return notOrdinary();
    case RecordFileState::Ordinary:
        break;
    }

    QList<QStringList> rows;
    int failure = 0;
    records::ContactBook book;
    try {
        book.loadPhones([&](const QString& name) { rows << QStringList{name}; });
    } catch (const records::IoError& error) {
        failure = error.code();
    }
    for (qsizetype i = 0; i < rows.size(); ++i)
        rows[i] << book.phone(static_cast<int>(i));
    out() << alignedTable({QStringLiteral("Name"), QStringLiteral("Number")}, rows);
    out().flush();
    if (failure != 0) {
        complain(recordFileError(records::kContactFileName, failure));
        return kExitFailed;
    }
    return kExitOk;
}

// Adds the entries as the contact editor saves a contact, one record after the other, and
// reports what was skipped, cut and added.
int addContacts(const QList<ContactEntry>& entries, bool cut)
{
    if (recordFileState(records::kContactFileName) == RecordFileState::NotOrdinary)
        return notOrdinary();

    int failure = 0;
    QList<ContactEntry> existing;
    records::ContactBook book;
    try {
        // The editor's loading first: the records pass through the book's buffer, as
        // they do before the editor saves.
        book.loadNames([&](const QString& name) {
            existing << ContactEntry{name, book.buffer().Phone.text()};
        });
    } catch (const records::IoError& error) {
        failure = error.code();
    }
    if (failure != 0) {
        book.release();
        complain(recordFileError(records::kContactFileName, failure));
        return kExitFailed;
    }

    const ContactPlan plan = planContacts(existing, entries, cut);
    for (const ContactReport& report : plan.reports)
        err() << '"' << report.who << "\": " << report.problem << '\n';
    err().flush();

    int added = 0;
    for (const ContactEntry& entry : plan.toAdd) {
        try {
            book.save(-1, entry.name, entry.number);
        } catch (const records::IoError& error) {
            book.release();
            failure = error.code();
            break;
        }
        ++added;
    }
    if (plan.toAdd.isEmpty())
        book.release();

    QStringList summary{counted(added, "added", "added")};
    summary << counted(plan.duplicates, "duplicate skipped", "duplicates skipped");
    summary << counted(plan.skipped, "skipped with a problem", "skipped with problems");
    if (plan.cut > 0)
        summary << counted(plan.cut, "cut", "cut");
    if (failure != 0) {
        complain(recordFileError(records::kContactFileName, failure));
        summary << counted(static_cast<int>(plan.toAdd.size()) - added, "not written",
                           "not written");
    }
    out() << summary.join(QLatin1String(", ")) << '\n';
    out().flush();
    return failure != 0 || plan.skipped > 0 ? kExitFailed : kExitOk;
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
                       "when missing). A contact with the same name and number is not added "
                       "twice."));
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
    return addContacts({ContactEntry{given.at(0), given.at(1)}}, parser.isSet(cut));
}

int importContacts(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Adds the contacts of an address book to the contact book (ctinfo.dat, made when "
        "missing).\nFILE is a vCard 3.0 or 4.0 file (one contact per TEL, named by FN) or "
        "UTF-8 CSV whose first line names a name column (name, full name, display name) "
        "and a number column (number, phone, mobile, tel, ...). Contacts already there "
        "are skipped and counted; one that cannot be stored is reported and skipped."));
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
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        complain(QStringLiteral("%1: cannot be read%2")
                     .arg(path, QFileInfo(path).isDir() ? QStringLiteral(" (a folder)")
                                                        : QStringLiteral("")));
        return kExitUsage;
    }
    const QByteArray bytes = file.readAll();
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder(bytes);
    if (decoder.hasError()) {
        complain(QStringLiteral("%1: not UTF-8 text").arg(path));
        return kExitUsage;
    }
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const ContactSource source = readContactSource(text, path);
    if (!source.error.isEmpty()) {
        complain(QStringLiteral("%1: %2").arg(path, source.error));
        return kExitUsage;
    }
    return addContacts(source.entries, parser.isSet(cut));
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
                       "  import FILE           add the contacts of a vCard or CSV file\n\n"
                       "'contacts ACTION --help' tells more about each."));
    parser.addPositionalArgument(QStringLiteral("ACTION"), QStringLiteral("list, add or import."));
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    if (const auto done = parseCommand(parser, kContacts, arguments))
        return *done;
    QStringList rest = parser.positionalArguments();
    if (rest.isEmpty())
        return usageError(kContacts, QStringLiteral("give an action: list, add or import"));
    const QString action = rest.takeFirst();
    rest.prepend(arguments.constFirst());
    if (action == QLatin1String("list"))
        return listContacts(rest);
    if (action == QLatin1String("add"))
        return addContact(rest);
    if (action == QLatin1String("import"))
        return importContacts(rest);
    return usageError(kContacts, QStringLiteral("unknown action '%1'").arg(action));
}

} // namespace cli
