// Arbitrary bytes as "rec.dat": the read-all and the viewer's text built from it.

#include "fuzz_support.h"
#include "records/history_file.h"
#include "records/history_record.h"
#include "records/history_text.h"
#include "records/io_error.h"

#include <optional>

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
