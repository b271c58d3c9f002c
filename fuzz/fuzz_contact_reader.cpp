// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes as "ctinfo.dat": the editor's and the picker's loading.

#include "fuzz_support.h"
#include "records/contact_book.h"
#include "records/io_error.h"

#include <algorithm>
#include <optional>

namespace {

// Runs one loading of the book; the number of names listed and the error code it raised,
// if any.
std::pair<int, std::optional<int>>
load(records::ContactBook& book,
     void (records::ContactBook::*loadNames)(const records::ContactBook::NameStep&))
{
    int names = 0;
    std::optional<int> error;
    try {
        (book.*loadNames)([&](const QString& name) {
            fuzz::check(name.size() <= 20, "a name is at most 20 characters");
            ++names;
        });
    } catch (const records::IoError& e) {
        error = e.code();
    }
    book.release();
    return {names, error};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool entered = (fuzz::enterScratchDirectory(), true);
    (void)entered;
    fuzz::writeWholeFile(records::kContactFileName, data, size);

    const auto whole = static_cast<int>(size / records::kContactRecordSize);
    const bool partial = size % records::kContactRecordSize != 0;

    records::ContactBook book;
    const auto [editorNames, editorError] = load(book, &records::ContactBook::loadNames);
    const auto [pickerNames, pickerError] = load(book, &records::ContactBook::loadPhones);
    for (const auto& [names, error] :
         {std::pair{editorNames, editorError}, std::pair{pickerNames, pickerError}}) {
        // Loading stops at the list's limit, before any partial record beyond it.
        const bool limited = whole >= records::kContactListLimit;
        fuzz::check(names == std::min(whole, records::kContactListLimit),
                    "one name per whole record, up to the limit");
        fuzz::check(partial && !limited ? error == records::kIoErrorReadBeyondEnd : !error,
                    "only a partial last record fails, with code 100");
    }
    // Every record listed has its table entry, and reading any entry stays in range.
    fuzz::check(book.tableSize() >= static_cast<std::size_t>(whole),
                "the table holds every record");
    for (int i = -1; i <= whole + 1; ++i) {
        fuzz::check(book.name(i).size() <= 20 && book.phone(i).size() <= 20,
                    "table halves within their capacity");
    }
    return 0;
}
