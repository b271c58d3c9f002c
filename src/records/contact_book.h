#pragma once

#include "records/contact_record.h"
#include "records/record_file.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace records {

inline constexpr char kContactFileName[] = "ctinfo.dat";

// Loading lists at most this many records: far more than anyone keeps in a drop-down list,
// and few enough that a huge file neither fills the memory nor holds up the window.
inline constexpr int kContactListLimit = 10000;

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
    // True when the name still leads to the open file (not deleted or replaced since).
    bool isStillNamed() const { return m_file.isStillNamed(); }
    const RecordFile& file() const { return m_file; }

    // From the current position to the end, or to the list's limit: each record into
    // ContactBuffer, then step(record number).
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

// The editor's loading: every record's Name (up to kContactListLimit records) is handed to addName
// and stored in the Name half of its ContactTable entry. The file stays open for the save. No file:
// nothing.
void LoadContactNames(const std::function<void(const QString&)>& addName);

// The picker's loading: every record's Name (up to kContactListLimit records) to addName, its Phone
// into the Phone half of its ContactTable entry. The handle is released afterwards.
void LoadContactPhones(const std::function<void(const QString&)>& addName);

// The editor's OK: with overwriteIndex >= 0 the record of that number is overwritten,
// otherwise the record is appended. Name and phone are cut to 20 characters; either may
// be empty. A missing file is created for it (private to the user). When the file the
// editor loaded was deleted or replaced meanwhile, the record goes to the file the name
// leads to now. The handle is released afterwards.
void SaveContact(int overwriteIndex, const QString& name, const QString& phone);

// The halves of ContactTable entries; empty for an index outside the table.
QString ContactTableName(int index);
QString ContactTablePhone(int index);

} // namespace records
