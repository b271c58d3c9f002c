// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/contact_record.h"
#include "records/record_file.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace records {

inline constexpr char kContactFileName[] = "ctinfo.dat";

// Loading lists at most this many records: far more than anyone keeps in a drop-down list,
// and few enough that a huge file neither fills the memory nor holds up the window.
inline constexpr int kContactListLimit = 10000;

// The table starts with this many zero entries (indexes 0 to 100) and grows with a longer
// file, so every record has an entry and nothing is written outside the table.
inline constexpr int kInitialContactEntries = 101;

// The contact book, "ctinfo.dat" in the working directory, as the contact editor and the
// contact picker share it: the file and its position, the one record buffer through which
// every record is read and written, and the table whose entry i belongs to record i (the
// editor fills the Name halves, the picker the Phone halves). The buffer is never cleared,
// so the tail of a longer text read or written earlier goes into a record saved later, and
// an entry's half keeps its text until a later loading overwrites it: a program keeps one
// ContactBook for its whole run. Operations raise IoError.
class ContactBook {
public:
    using NameStep = std::function<void(const QString& name)>;

    // The editor's loading: every record's Name (up to kContactListLimit records) to
    // addName and into the Name half of its table entry. The file stays open for the save.
    // No file: nothing.
    void loadNames(const NameStep& addName);

    // The picker's loading: every record's Name (up to kContactListLimit records) to addName,
    // its Phone into the Phone half of its table entry. The handle is released afterwards.
    void loadPhones(const NameStep& addName);

    // The editor's OK: with overwriteIndex >= 0 the record of that number is overwritten,
    // otherwise the record is appended. Name and phone are cut to 20 characters; either may
    // be empty. A missing file is created for it (private to the user). When the file the
    // editor loaded was deleted or replaced meanwhile, the record goes to the file the name
    // leads to now: an overwrite to the first record there with the loaded name (appended
    // when there is none). Holds the file's lock while it finds its place and writes. The
    // handle is released afterwards.
    void save(int overwriteIndex, const QString& name, const QString& phone);

    // The halves of table entry `index`; empty for an index outside the table.
    QString name(int index) const;
    QString phone(int index) const;
    std::size_t tableSize() const { return m_table.size(); }

    // The record last read or written, tails included.
    const ContactRecord& buffer() const { return m_buffer; }

    bool isOpen() const { return m_file.isOpen(); }
    // Releases the handle, ignoring the outcome; the next loading or save opens it afresh.
    void release() noexcept;

private:
    // Binds "ctinfo.dat" afresh and opens it for reading and writing when it exists (a
    // directory does not count); false, and not open, when there is none.
    bool openToLoad();
    // Opens the file for a save when it is not open yet, creating it empty when missing.
    void openForSave();
    // From the current position to the end, or to the list's limit: each record into the
    // buffer, then step(record number).
    void readToEnd(const std::function<void(int)>& step);
    void seekRecord(int index);
    // The walk to the end before an append: from the current position, reading what is
    // left, so the position ends on a record boundary at or past the end.
    void walkToEnd();
    // The record number in the open file of the first record named as table entry
    // loadedIndex was loaded (that place first); -1 when there is none.
    int findByName(int loadedIndex);
    // The buffer written at the current position, which then moves past it.
    void writeBuffer();

    ContactRecord& tableEntry(int index);
    const ContactRecord* findEntry(int index) const;

    RecordFile m_file{kContactFileName};
    std::int64_t m_position = 0;
    ContactRecord m_buffer{};
    std::vector<ContactRecord> m_table = std::vector<ContactRecord>(kInitialContactEntries);
};

} // namespace records
