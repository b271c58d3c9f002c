#include "cli/history_command.h"

#include "cli/command_line.h"
#include "cli/console.h"
#include "cli/exit_codes.h"
#include "cli/history_query.h"
#include "cli/record_files.h"
#include "cli/record_time.h"
#include "records/history_file.h"
#include "records/io_error.h"

#include <QCommandLineParser>
#include <QDir>

namespace cli {

int runHistory(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Shows the send history (rec.dat in the working directory), oldest "
                       "first, as a table or as CSV (time, number, message, status).\n"
                       "DATE is 2026-12-16, 2026-12-16T14:05, or a date as the records "
                       "write it. Records whose time cannot be read are always shown."));
    const QCommandLineOption search(QStringLiteral("search"),
                                    QStringLiteral("Only records whose number or message "
                                                   "contains TEXT (any letter case)."),
                                    QStringLiteral("TEXT"));
    const QCommandLineOption since(QStringLiteral("since"),
                                   QStringLiteral("Only records from DATE on."),
                                   QStringLiteral("DATE"));
    const QCommandLineOption until(QStringLiteral("until"),
                                   QStringLiteral("Only records up to DATE (a bare date: to "
                                                  "the end of that day)."),
                                   QStringLiteral("DATE"));
    const QCommandLineOption csv(QStringLiteral("csv"),
                                 QStringLiteral("Write RFC 4180 CSV instead of a table."));
    parser.addOptions({search, since, until, csv});
    if (const auto done = parseCommand(parser, QStringLiteral("history"), arguments))
        return *done;
    if (!parser.positionalArguments().isEmpty())
        return usageError(QStringLiteral("history"),
                          QStringLiteral("unexpected argument '%1'")
                              .arg(parser.positionalArguments().constFirst()));

    const QLocale locale = QLocale::system();
    const QDate today = QDate::currentDate();
    HistoryFilter filter;
    filter.search = parser.value(search);
    // Each bound, when given, must be a date.
    const auto readBound = [&](const QCommandLineOption& option, BoundKind kind,
                               std::optional<QDateTime>& bound) {
        if (parser.isSet(option))
            bound = parseDateBound(parser.value(option), kind, locale, today);
        return !parser.isSet(option) || bound.has_value();
    };
    const auto notADate = [&](const QCommandLineOption& option) {
        return usageError(QStringLiteral("history"),
                          QStringLiteral("--%1: '%2' is not a date (try 2026-12-16)")
                              .arg(option.names().constFirst(), parser.value(option)));
    };
    if (!readBound(since, BoundKind::Since, filter.since))
        return notADate(since);
    if (!readBound(until, BoundKind::Until, filter.until))
        return notADate(until);

    switch (recordFileState(records::kHistoryFileName)) {
    case RecordFileState::Missing:
        complain(QStringLiteral("no %1 in %2: history is kept only while that file exists")
                     .arg(QLatin1String(records::kHistoryFileName),
                          QDir::toNativeSeparators(QDir::currentPath())));
        return kExitOk;
    case RecordFileState::NotOrdinary:
        complain(QStringLiteral("%1 is not an ordinary file")
                     .arg(QLatin1String(records::kHistoryFileName)));
        return kExitFailed;
    case RecordFileState::Ordinary:
        break;
    }

    QList<HistoryEntry> entries;
    int failure = 0;
    try {
        records::HistoryFile history;
        history.readAll([&](int, const records::HistoryRecord& record) {
            entries << HistoryEntry{record.SendTime.text(), record.PhoneNum.text(),
                                    record.Content.text(), record.Status.text()};
        });
    } catch (const records::IoError& error) {
        failure = error.code();
    }

    const QList<HistoryEntry> shown = filterHistory(entries, filter, locale, today);
    out() << (parser.isSet(csv) ? historyCsv(shown) : historyTable(shown));
    out().flush();
    if (failure != 0) {
        // What was read before the failure is shown; the failure says where it stopped.
        complain(recordFileError(records::kHistoryFileName, failure) +
                 QStringLiteral(" (after record %1)").arg(entries.size()));
        return kExitFailed;
    }
    return kExitOk;
}

} // namespace cli
