// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/history_command.h"

#include "cli/command_line.h"
#include "cli/console.h"
#include "cli/exit_codes.h"
#include "cli/record_file_check.h"
#include "cli/text_table.h"
#include "exchange/history_export.h"
#include "exchange/history_query.h"
#include "exchange/record_stream.h"
#include "exchange/record_time.h"
#include "exchange/record_time_forms.h"
#include "records/history_file.h"
#include "records/history_record.h"
#include "records/io_error.h"

#include <QCommandLineParser>

#include <functional>
#include <optional>

namespace cli {
namespace {

// Turns the command's arguments into a filter, the filter into a matcher, and feeds the records
// that pass to one of three writers: table, CSV or JSON. Output goes out while the file is still
// being read, so whatever can refuse the command (usage, dates, a missing file) is checked before
// a writer starts. The matcher is the shared state: the writers run the stream through it, and
// reportUnreadableTimes afterwards reads what it gathered, so that call must come last. The
// helpers that can end the command early return an exit code or nothing, and runHistory passes the
// code on.
const QString kHistory = QStringLiteral("history");

// One object holds the options because they serve twice: parseHistoryCommand registers them with
// the parser, and the later isSet and value calls look them up by the same objects. An option
// added here must also go into the addOptions list, or the parser does not know it.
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
                                          "ISO 8601. A cell that a spreadsheet would run as a "
                                          "formula (it begins with =, @, +, -, a tab or a "
                                          "carriage return, and is not a number such as "
                                          "+15551234) is written with a leading '.")};
    QCommandLineOption raw{QStringLiteral("raw"),
                           QStringLiteral("With --csv: write every cell as it is, with no "
                                          "leading ' (for scripts that want the text).")};
    QCommandLineOption json{QStringLiteral("json"),
                            QStringLiteral("Write a JSON array of records instead of a "
                                           "table, times in ISO 8601.")};
    QCommandLineOption strict{QStringLiteral("strict"),
                              QStringLiteral("Fail at the first record whose time is in no "
                                             "known form, showing no record from there on.")};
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
                       "write it. Times are read in the form they were written in: this "
                       "locale's, C's, US English's, those of the program's translations, "
                       "ISO 8601, or a date of three numbers (01.11.2026, 11/1/2026; the "
                       "order of day and month found from the file's records, else this "
                       "locale's). Records whose time is in none of these are shown "
                       "whatever the dates say and counted on standard error (--strict: "
                       "the command fails there).\n"
                       "CSV and JSON give times as ISO 8601 local time with its offset "
                       "(2026-12-16T14:05:09+01:00), the date alone where the record's time "
                       "was cut, and the text as written where it is no date."));
    // Registered before parseCommand, since a QCommandLineParser takes an option it has not been
    // told of for an unknown one.
    parser.addOptions({options.search, options.since, options.until, options.status, options.csv,
                       options.raw, options.json, options.strict});
    if (const auto done = parseCommand(parser, kHistory, arguments))
        return done;
    // --raw changes nothing but how CSV cells are written, so alone it is refused rather than
    // ignored. "--raw --json" ends here too, as --csv is not set; "--raw --csv --json" passes this
    // check and is stopped by the one for two formats.
    if (parser.isSet(options.raw) && !parser.isSet(options.csv))
        return usageError(kHistory, QStringLiteral("--raw goes with --csv"));
    if (!parser.positionalArguments().isEmpty())
        return usageError(kHistory, QStringLiteral("unexpected argument '%1'")
                                        .arg(parser.positionalArguments().constFirst()));
    if (parser.isSet(options.csv) && parser.isSet(options.json))
        return usageError(kHistory, QStringLiteral("give --csv or --json, not both"));
    // values() holds one entry for each time --status was given, and each is checked. The
    // comparison minds letter case, so "OK" is refused where "ok" is meant. Without this check a
    // mistyped status would look like a history with no such records.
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
    // The whole list, not the last value: "--status failed --status unsure" leaves two entries
    // here.
    filter.statuses = parser.values(options.status);
    filter.strictTimes = parser.isSet(options.strict);
    // Each bound, when given, must be a date.
    const auto readBound = [&](const QCommandLineOption& option, exchange::BoundKind kind,
                               std::optional<QDateTime>& bound) {
        // The kind decides what a bare date stands for: 2026-12-16 as an Until bound reaches to
        // the end of that day. A text that is no date leaves the bound empty although the option
        // is set, and that pair is what the return below reports as false.
        if (parser.isSet(option))
            bound = exchange::parseDateBound(parser.value(option), kind, locale, today);
        return !parser.isSet(option) || bound.has_value();
    };
    // names().constFirst() is the option's long name, so the complaint reads "--since: 'foo' is
    // not a date (try 2026-12-16)".
    const auto notADate = [&](const QCommandLineOption& option) {
        return usageError(kHistory, QStringLiteral("--%1: '%2' is not a date (try 2026-12-16)")
                                        .arg(option.names().constFirst(), parser.value(option)));
    };
    // With both bounds wrong only --since is told, as the first mistake ends the command.
    if (!readBound(options.since, exchange::BoundKind::Since, filter.since))
        return notADate(options.since);
    if (!readBound(options.until, exchange::BoundKind::Until, filter.until))
        return notADate(options.until);
    return std::nullopt;
}

// Field capacities: no cell of these columns is ever wider.
constexpr qsizetype kTimeWidth = sizeof(records::HistoryRecord{}.SendTime.chars);
// Taken from the record's own field, so a change of the record layout changes the column with it.
// The record inside sizeof is never built; the value is fixed when the program is compiled.
constexpr qsizetype kNumberWidth = sizeof(records::HistoryRecord{}.PhoneNum.chars);

// The records that pass, each with its time in ISO 8601, handed to `addEntry` as they are
// read; `text` starts as the output's head, and what the entries add goes out a block at a
// time (one write and one conversion per block). How the reading ended.
exchange::StreamEnd
writeIsoEntries(exchange::HistoryMatcher& matcher, QString text,
                const std::function<void(QString& text, const QString& time,
                                         const exchange::HistoryEntry& entry)>& addEntry)
{
    // The text must be emptied after each write, or the next block would print these entries
    // again. resize(0) keeps the buffer for the next block to fill.
    const auto writeText = [&text] {
        writeOut(text);
        text.resize(0);
    };
    exchange::IsoTimeWriter isoTimes;
    // Times are asked for Always because the callback dereferences item.time for every record,
    // whether or not the filter has a date bound. The table, which prints the time as written, can
    // ask for less.
    const exchange::StreamEnd end = exchange::streamHistory(
        matcher, exchange::ItemTimes::Always,
        [&](const exchange::HistoryItem& item) {
            // No copy of the entry: the stream reads the next record into its memory.
            addEntry(text, isoTimes.text(*item.time, item.entry.time), item.entry);
        },
        writeText);
    // Writes what was added since the last block, also when the reading ended in a failure. If no
    // record passed, this is where the head goes out.
    writeText();
    return end;
}

// The records that pass, as CSV with a header line, written as they are read.
exchange::StreamEnd writeCsv(exchange::HistoryMatcher& matcher, exchange::CsvCells cells)
{
    // The header line is the starting text rather than part of the first entry, so a search that
    // finds nothing still gives a CSV with its header.
    return writeIsoEntries(
        matcher, exchange::historyCsvHeader(),
        [cells](QString& text, const QString& time, const exchange::HistoryEntry& entry) {
            exchange::appendHistoryCsvLine(text, time, entry, cells);
        });
}

// The records that pass, as a JSON array with one record to a line, written as they are
// read.
exchange::StreamEnd writeJson(exchange::HistoryMatcher& matcher)
{
    // The separator goes before each record, since nobody knows while reading which one is the
    // last. The first gets only a line break, the later ones a comma and a line break: two records
    // give "[", "{...},", "{...}", "]" on four lines, with no comma left over at the end.
    bool first = true;
    const exchange::StreamEnd end = writeIsoEntries(
        matcher, QStringLiteral("["),
        [&first](QString& text, const QString& time, const exchange::HistoryEntry& entry) {
            text += first ? QLatin1String("\n") : QLatin1String(",\n");
            exchange::appendHistoryJsonObject(text, time, entry);
            first = false;
        });
    // Reached after a failed read as well, so the array is closed before runHistory tells the
    // failure. With no records the output is "[" and "]" on two lines, still a valid empty array.
    out() << QStringLiteral("\n]\n");
    out().flush();
    return end;
}

// The records that pass, as an aligned table under the header Time, Number, Message,
// Status, written as they are read; how the reading ended.
exchange::StreamEnd writeTable(exchange::HistoryMatcher& matcher)
{
    // The list of widths covers Time and Number alone, the columns whose fields have a fixed
    // capacity here; Message and Status are given none.
    TableStream table(out(),
                      {QStringLiteral("Time"), QStringLiteral("Number"), QStringLiteral("Message"),
                       QStringLiteral("Status")},
                      {kTimeWidth, kNumberWidth});
    // The rows show entry.time as the record has it and never touch item.time, so a time needs
    // reading only where the filter asks for it.
    const exchange::StreamEnd end = exchange::streamHistory(
        matcher, exchange::ItemTimes::AsFilterNeeds,
        [&](const exchange::HistoryItem& item) {
            const exchange::HistoryEntry& entry = item.entry;
            table.addRow({entry.time, entry.number, entry.message, entry.status});
        },
        [&table] { table.flush(); });
    // Called whatever way the stream ended, so that the rows read before a failure are finished
    // before the complaint about it.
    table.finish();
    return end;
}

// Records whose time no form reads are never let through a date bound or failed by it
// without a word: how many, and the first.
int reportUnreadableTimes(const exchange::HistoryMatcher& matcher,
                          const exchange::HistoryFilter& filter)
{
    // Told apart from the unreadable times and without effect on the exit code: the dates were
    // read, but 01/11/2026 is 1 November with the day first and 11 January with the month first,
    // so the output may rest on the wrong one of the two.
    if (matcher.numericDates().guessed()) {
        const bool dayFirst =
            matcher.numericDates().localeOrder() == exchange::NumericDates::Order::DayFirst;
        complain(QStringLiteral("history: nothing in the file says whether dates such as "
                                "01/11/2026 give the day or the month first: read %1 first, "
                                "as this locale writes them")
                     .arg(dayFirst ? QStringLiteral("the day") : QStringLiteral("the month")));
    }
    const exchange::UnreadableTimes& unreadable = matcher.unreadableTimes();
    if (unreadable.count == 0)
        return kExitOk;
    // The number is filled in first and the record's text last, so a "%1" inside that text is not
    // taken for a place to fill.
    const QString first = QStringLiteral("record %1, '%2'")
                              .arg(unreadable.first)
                              .arg(printable(unreadable.firstText));
    // The records before this one are already printed by now; the exit code is what tells a script
    // that the output is not the whole history.
    if (matcher.strict()) {
        complain(QStringLiteral("history: the time of %1 is in no known form (--strict): "
                                "stopped there")
                     .arg(first));
        return kExitFailed;
    }
    // One bound is enough: as soon as --since or --until is given, such a record was shown without
    // being compared with it, and the complaint says so. Otherwise it only warns that the time is
    // no ISO form.
    const bool bounded = filter.since || filter.until;
    // Both texts go in by a single arg call, which fills its places in one pass. In two calls, a
    // "%3" in the record's own text would be replaced by the words meant for the end.
    complain(QStringLiteral("history: %1 record(s) with a time in no known form, the first "
                            "%2; %3")
                 .arg(unreadable.count)
                 .arg(first, bounded ? QStringLiteral("shown whatever --since/--until say")
                                     : QStringLiteral("their time written as it stands")));
    return kExitOk;
}

} // namespace

// Gives kExitUsage for a wrong option or date, kExitFailed for a read that broke off or a strict
// stop, and kExitOk otherwise, unless parseCommand or recordFileEnd ends the command with a code
// of its own.
int runHistory(const QStringList& arguments)
{
    QCommandLineParser parser;
    const HistoryOptions options;
    if (const auto done = parseHistoryCommand(parser, options, arguments))
        return *done;
    // Locale and date are taken once and given to both the bounds and the matcher, so a run across
    // midnight judges the options and the records by the same day.
    const QLocale locale = QLocale::system();
    const QDate today = QDate::currentDate();
    exchange::HistoryFilter filter;
    if (const auto mistake = readFilter(parser, options, locale, today, filter))
        return *mistake;
    // A missing file is told but ends with kExitOk: having no history is a state the user can
    // choose, not a failed command.
    if (const auto end = recordFileEnd(
            records::kHistoryFileName,
            CommandEnd::complaint(noRecordFileText(records::kHistoryFileName) +
                                      QStringLiteral(": history is kept only while that file "
                                                     "exists"),
                                  kExitOk)))
        return endCommand(*end, kHistory);

    exchange::HistoryMatcher matcher(
        filter, exchange::recordTimeLocales(locale, exchange::translatedLanguages()), today);
    // Has to be set before a writer runs, as the writers put the matcher to use from the first
    // record on.
    matcher.setLookAhead(exchange::historyFileLookAhead());
    exchange::StreamEnd end;
    // At most one of the two formats is set here, parseHistoryCommand having refused both
    // together. Without --raw a cell such as =1+1 is written as '=1+1.
    if (parser.isSet(options.csv))
        end = writeCsv(matcher, parser.isSet(options.raw) ? exchange::CsvCells::Raw
                                                          : exchange::CsvCells::Guarded);
    else if (parser.isSet(options.json))
        end = writeJson(matcher);
    else
        end = writeTable(matcher);
    // Looked at before the unreadable times: after a failed read the command ends with kExitFailed
    // and gives no report on times, since its counts would cover only part of the file.
    if (end.failure != 0) {
        // What was read before the failure is shown; the failure says where it stopped.
        complain(records::fileErrorText(records::kHistoryFileName, end.failure) +
                 QStringLiteral(" (after record %1)").arg(end.records));
        return kExitFailed;
    }
    return reportUnreadableTimes(matcher, filter);
}

} // namespace cli
