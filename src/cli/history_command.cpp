#include "cli/history_command.h"

#include "cli/command_line.h"
#include "cli/console.h"
#include "cli/exit_codes.h"
#include "cli/text_table.h"
#include "exchange/history_export.h"
#include "exchange/history_query.h"
#include "exchange/record_files.h"
#include "exchange/record_time.h"
#include "records/history_file.h"
#include "records/io_error.h"

#include <QCommandLineParser>
#include <QDir>

#include <optional>

namespace cli {
namespace {

const QString kHistory = QStringLiteral("history");

struct HistoryOptions {
    QCommandLineOption search{QStringLiteral("search"),
                              QStringLiteral("Only records whose number or message "
                                             "contains TEXT (any letter case)."),
                              QStringLiteral("TEXT")};
    QCommandLineOption since{QStringLiteral("since"), QStringLiteral("Only records from DATE on."),
                             QStringLiteral("DATE")};
    QCommandLineOption until{QStringLiteral("until"),
                             QStringLiteral("Only records up to DATE (a bare date: to "
                                            "the end of that day)."),
                             QStringLiteral("DATE")};
    QCommandLineOption status{QStringLiteral("status"),
                              QStringLiteral("Only records with STATUS: ok, failed or unsure "
                                             "(given again: any of them)."),
                              QStringLiteral("STATUS")};
    QCommandLineOption csv{QStringLiteral("csv"),
                           QStringLiteral("Write RFC 4180 CSV instead of a table, times in "
                                          "ISO 8601.")};
    QCommandLineOption json{QStringLiteral("json"),
                            QStringLiteral("Write a JSON array of records instead of a "
                                           "table, times in ISO 8601.")};
};

// The exit code when the command ends here (help, or a usage mistake); nothing when it
// goes on.
std::optional<int> parseHistoryCommand(QCommandLineParser& parser, const HistoryOptions& options,
                                       const QStringList& arguments)
{
    parser.setApplicationDescription(
        QStringLiteral("Shows the send history (rec.dat in the working directory), oldest "
                       "first, as a table, as CSV or as JSON (time, number, message, status).\n"
                       "DATE is 2026-12-16, 2026-12-16T14:05, or a date as the records "
                       "write it. Records whose time cannot be read are always shown.\n"
                       "CSV and JSON give times as ISO 8601 local time with its offset "
                       "(2026-12-16T14:05:09+01:00), the date alone where the record's time "
                       "was cut, and the text as written where it is no date."));
    parser.addOptions(
        {options.search, options.since, options.until, options.status, options.csv, options.json});
    if (const auto done = parseCommand(parser, kHistory, arguments))
        return done;
    if (!parser.positionalArguments().isEmpty())
        return usageError(kHistory, QStringLiteral("unexpected argument '%1'")
                                        .arg(parser.positionalArguments().constFirst()));
    if (parser.isSet(options.csv) && parser.isSet(options.json))
        return usageError(kHistory, QStringLiteral("give --csv or --json, not both"));
    for (const QString& status : parser.values(options.status)) {
        if (!exchange::historyStatuses().contains(status))
            return usageError(
                kHistory, QStringLiteral("--status: '%1' is none of %2")
                              .arg(status, exchange::historyStatuses().join(QLatin1String(", "))));
    }
    return std::nullopt;
}

// The filter the options ask for, into filter; the exit code of a usage mistake when a
// bound given is not a date.
std::optional<int> readFilter(const QCommandLineParser& parser, const HistoryOptions& options,
                              const QLocale& locale, const QDate& today,
                              exchange::HistoryFilter& filter)
{
    filter.search = parser.value(options.search);
    filter.statuses = parser.values(options.status);
    // Each bound, when given, must be a date.
    const auto readBound = [&](const QCommandLineOption& option, exchange::BoundKind kind,
                               std::optional<QDateTime>& bound) {
        if (parser.isSet(option))
            bound = exchange::parseDateBound(parser.value(option), kind, locale, today);
        return !parser.isSet(option) || bound.has_value();
    };
    const auto notADate = [&](const QCommandLineOption& option) {
        return usageError(kHistory, QStringLiteral("--%1: '%2' is not a date (try 2026-12-16)")
                                        .arg(option.names().constFirst(), parser.value(option)));
    };
    if (!readBound(options.since, exchange::BoundKind::Since, filter.since))
        return notADate(options.since);
    if (!readBound(options.until, exchange::BoundKind::Until, filter.until))
        return notADate(options.until);
    return std::nullopt;
}

// The exit code when rec.dat is not there to be read (said on standard error); nothing
// when it is an ordinary file.
std::optional<int> historyFileMissing()
{
    switch (exchange::recordFileState(records::kHistoryFileName)) {
    case exchange::RecordFileState::Missing:
        complain(QStringLiteral("no %1 in %2: history is kept only while that file exists")
                     .arg(QLatin1String(records::kHistoryFileName),
                          QDir::toNativeSeparators(QDir::currentPath())));
        return kExitOk;
    case exchange::RecordFileState::NotOrdinary:
        complain(QStringLiteral("%1 is not an ordinary file")
                     .arg(QLatin1String(records::kHistoryFileName)));
        return kExitFailed;
    case exchange::RecordFileState::Ordinary:
        break;
    }
    return std::nullopt;
}

struct ReadHistory {
    QList<exchange::HistoryEntry> entries;
    int failure = 0; // the I/O error code that stopped the reading; 0 when none did
};

ReadHistory readHistory()
{
    ReadHistory read;
    try {
        records::HistoryFile history;
        history.readAll([&](int, const records::HistoryRecord& record) {
            read.entries << exchange::HistoryEntry{record.SendTime.text(), record.PhoneNum.text(),
                                                   record.Content.text(), record.Status.text()};
        });
    } catch (const records::IoError& error) {
        read.failure = error.code();
    }
    return read;
}

// The entries as an aligned table under the header Time, Number, Message, Status.
QString historyTable(const QList<exchange::HistoryEntry>& entries)
{
    QList<QStringList> rows;
    rows.reserve(entries.size());
    for (const exchange::HistoryEntry& entry : entries)
        rows << QStringList{entry.time, entry.number, entry.message, entry.status};
    return alignedTable({QStringLiteral("Time"), QStringLiteral("Number"),
                         QStringLiteral("Message"), QStringLiteral("Status")},
                        rows);
}

// The entries as a JSON array, one record to a line.
QString historyJson(const QList<exchange::HistoryEntry>& entries)
{
    QString text = QStringLiteral("[");
    for (qsizetype i = 0; i < entries.size(); ++i)
        text += (i == 0 ? QStringLiteral("\n") : QStringLiteral(",\n")) +
                exchange::historyJsonObject(entries.at(i));
    return text + QStringLiteral("\n]\n");
}

} // namespace

int runHistory(const QStringList& arguments)
{
    QCommandLineParser parser;
    const HistoryOptions options;
    if (const auto done = parseHistoryCommand(parser, options, arguments))
        return *done;
    const QLocale locale = QLocale::system();
    const QDate today = QDate::currentDate();
    exchange::HistoryFilter filter;
    if (const auto mistake = readFilter(parser, options, locale, today, filter))
        return *mistake;
    if (const auto done = historyFileMissing())
        return *done;

    const ReadHistory read = readHistory();
    const QList<exchange::HistoryEntry> shown =
        exchange::filterHistory(read.entries, filter, locale, today);
    if (parser.isSet(options.csv))
        out() << exchange::historyCsv(exchange::withIsoTimes(shown, locale, today));
    else if (parser.isSet(options.json))
        out() << historyJson(exchange::withIsoTimes(shown, locale, today));
    else
        out() << historyTable(shown);
    out().flush();
    if (read.failure != 0) {
        // What was read before the failure is shown; the failure says where it stopped.
        complain(records::fileErrorText(records::kHistoryFileName, read.failure) +
                 QStringLiteral(" (after record %1)").arg(read.entries.size()));
        return kExitFailed;
    }
    return kExitOk;
}

} // namespace cli
