// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/contact_removal.h"

#include "records/contact_book.h"
#include "records/io_error.h"
#include "records/record_file.h"

#include <string>

namespace records {
namespace {

std::vector<ContactRecord> readAll(const RecordFile& book)
{
    std::vector<ContactRecord> all;
    const std::int64_t size = book.size();
    all.reserve(static_cast<std::size_t>(size / kContactRecordSize));
    ContactRecord record{};
    for (std::int64_t at = 0; at < size; at += kContactRecordSize) {
        book.readAt(at, &record, kContactRecordSize);
        all.push_back(record);
    }
    return all;
}

// The book without the records picked, written beside it and put in its place through the
// folder that holds it: the book checked and read is the one replaced, never a file a name
// leads to later. Through a link, the file the link leads to is replaced and the link stays.
void replaceBook(const RecordFile& book, const std::vector<ContactRecord>& all,
                 const std::set<int>& picked)
{
    std::string kept;
    kept.reserve(all.size() * kContactRecordSize);
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (picked.count(static_cast<int>(i)))
            continue;
        // Written again, whole: what an older, longer text left after the text goes.
        ContactRecord record = all[i];
        record.Name.clearTail();
        record.Phone.clearTail();
        kept.append(reinterpret_cast<const char*>(&record), kContactRecordSize);
    }
    book.replaceWith(kept.data(), static_cast<std::int64_t>(kept.size()));
}

} // namespace

int removeContactRecords(const ContactRemovalChoice& choose)
{
    RecordFile book(kContactFileName);
    for (int attempt = 1;; ++attempt) {
        book.openExisting();
        const RecordFile::Lock lock(book);
        // Replaced while this waited for the lock: the book is the file the name leads to
        // now. (A few times at most, for a file system that cannot tell.)
        if (attempt < 8 && !book.isStillNamed()) {
            book.close();
            continue;
        }
        const std::vector<ContactRecord> all = readAll(book);
        std::set<int> picked = choose(all);
        std::erase_if(picked, [&all](int index) {
            return index < 0 || static_cast<std::size_t>(index) >= all.size();
        });
        if (!picked.empty())
            replaceBook(book, all, picked);
        book.close();
        return static_cast<int>(picked.size());
    }
}

} // namespace records
