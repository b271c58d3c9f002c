// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes as "rec.dat": the read-all, the viewer's text built from it, and the
// command line's streamed read with its search and its record times, which must find
// what the text search and the locale find.

#include "exchange/field_search.h"
#include "exchange/record_stream.h"
#include "exchange/record_time_reader.h"
#include "fuzz_support.h"
#include "platform/charset.h"
#include "records/history_file.h"
#include "records/history_record.h"
#include "records/history_text.h"
#include "records/io_error.h"

#include <cstring>
#include <optional>
#include <vector>

namespace {

// A record's time read directly and by the locale: the same reading, in locales of every
// kind of format (numbers only, month names, a 12-hour clock, marks with dots).
void checkTimes(const records::HistoryRecord& record)
{
    static const QDate today(2026, 12, 16);
    static const std::vector<std::pair<QLocale, exchange::RecordTimeReader>> readers = [] {
        std::vector<std::pair<QLocale, exchange::RecordTimeReader>> all;
        for (const char* name : {"en_US", "C", "de_DE", "fi_FI"}) {
            const QLocale locale{QLatin1String(name)};
            all.emplace_back(locale, exchange::RecordTimeReader(locale, today));
        }
        return all;
    }();
    const QByteArrayView bytes(record.SendTime.chars, record.SendTime.size());
    for (const auto& [locale, reader] : readers) {
        fuzz::check(reader.read(bytes) ==
                        exchange::parseRecordTime(record.SendTime.text(), locale, today),
                    "a record time reads the same directly and through the locale");
    }
}

// The search on the bytes finds what the text search finds; the needle is a piece of the
// record's own message, so it is found now and then.
void checkSearch(const records::HistoryRecord& record)
{
    const QString message = record.Content.text();
    const QString needle = message.mid(message.size() / 3, 2);
    const exchange::FieldSearch search(needle);
    const auto check = [&](const char* chars, int size) {
        fuzz::check(search.foundIn(QByteArrayView(chars, size)) ==
                        platform::fromAnsi(chars, size).contains(needle, Qt::CaseInsensitive),
                    "the byte search finds what the text search finds");
    };
    check(record.PhoneNum.chars, record.PhoneNum.size());
    check(record.Content.chars, record.Content.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool entered = (fuzz::enterScratchDirectory(), true);
    (void)entered;
    fuzz::writeWholeFile(records::kHistoryFileName, data, size);

    const auto whole = static_cast<int>(size / records::kHistoryRecordSize);
    const bool partial = size % records::kHistoryRecordSize != 0;

    // Every whole record is handed over once, in order; a partial one ends the walk with
    // "Read beyond end of file" and nothing else.
    records::HistoryFile history;
    int steps = 0;
    std::optional<int> error;
    try {
        history.readAll([&](int number, const records::HistoryRecord& r) {
            fuzz::check(number == steps + 1, "records are numbered 1, 2, 3 ...");
            ++steps;
            // Reading the fields must stay inside them whatever the length bytes say.
            fuzz::check(r.SendTime.text().size() <= 20 && r.PhoneNum.text().size() <= 20 &&
                            r.Content.text().size() <= 100 && r.Status.text().size() <= 6,
                        "fields read within their capacity");
        });
    } catch (const records::IoError& e) {
        error = e.code();
    }
    fuzz::check(steps == whole, "one step per whole record");
    fuzz::check(partial ? error == records::kIoErrorReadBeyondEnd : !error,
                "only a partial last record fails, with code 100");

    // The streamed read hands on the same records and ends the same way.
    std::vector<records::HistoryRecord> streamed;
    const exchange::StreamEnd end = exchange::streamHistoryRecords(
        [&](const records::HistoryRecord& record) { streamed.push_back(record); });
    fuzz::check(end.records == whole && static_cast<int>(streamed.size()) == whole,
                "the stream hands on every whole record");
    fuzz::check(end.failure == error.value_or(0), "the stream ends as the read-all does");
    for (std::size_t i = 0; i < streamed.size(); ++i) {
        fuzz::check(std::memcmp(&streamed[i], data + i * records::kHistoryRecordSize,
                                records::kHistoryRecordSize) == 0,
                    "a streamed record holds the file's bytes");
        checkTimes(streamed[i]);
        checkSearch(streamed[i]);
    }

    // The viewer's text: the separator, then three lines per record read.
    records::HistoryFile viewed;
    QString text;
    try {
        records::buildHistoryText(viewed, text);
    } catch (const records::IoError& e) {
        fuzz::check(partial && e.code() == records::kIoErrorReadBeyondEnd, "viewer error");
    }
    fuzz::check(text.startsWith(QStringLiteral("____")), "text starts with the separator");
    fuzz::check(text.count(QStringLiteral("\nNo.")) >= whole, "a record line per record");
    return 0;
}
