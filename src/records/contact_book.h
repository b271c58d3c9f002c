#pragma once

#include "records/contact_record.h"
#include "records/record_file.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace records {

inline constexpr char kContactFileName[] = "ctinfo.dat";

// The contact book's file and its position, shared by the editor and the picker. Every
// record goes through ContactBuffer. Operations raise IoError.
class ContactFileState {
public:
    // Binds "ctinfo.dat" afresh and opens it for reading and writing when it exists (a
    // directory does not count); false, and not open, when there is none.
    bool open();
    // Opens the file for a save when it is not open yet, creating it empty when missing.
    void openForSave();
    bool isOpen() const { return m_file.isOpen(); }

    // From the current position to the end: each record into ContactBuffer, then
    // step(record number, ContactBuffer).
    void readToEnd(const std::function<void(int)>& step);
    void seekRecord(int index);
    // The walk to the end before an append: from the current position, reading what is
    // left, so the position ends on a record boundary at or past the end.
    void walkToEnd();
    // ContactBuffer written at the current position, which then moves past it.
    void writeBuffer();

    // Releases the handle and reports a delayed write error.
    void closeChecked();
    void release() noexcept;

private:
    RecordFile m_file{kContactFileName};
    std::int64_t m_position = 0;
};

inline ContactFileState ContactFile;

// The editor's loading: every record's Name is handed to addName and stored in the Name
// half of its ContactTable entry. The file stays open for the save. No file: nothing.
void LoadContactNames(const std::function<void(const QString&)>& addName);

// The picker's loading: every record's Name to addName, its Phone into the Phone half of
// its ContactTable entry. The handle is released afterwards.
void LoadContactPhones(const std::function<void(const QString&)>& addName);

// The editor's OK: with overwriteIndex >= 0 the record of that number is overwritten,
// otherwise the record is appended. Name and phone are cut to 20 characters; either may
// be empty. A missing file is created for it. The handle is released afterwards.
void SaveContact(int overwriteIndex, const QString& name, const QString& phone);

// The halves of ContactTable entries; empty for an index outside the table.
QString ContactTableName(int index);
QString ContactTablePhone(int index);

} // namespace records
