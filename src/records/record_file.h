// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/file_handle.h"

#include <cstdint>

namespace records {

// One record file of the working directory, opened by its bare relative name for reading
// and writing. Only an ordinary file of the user's own is used (a link of the user's to
// one is followed); every failing operation raises IoError with the runtime's code. The
// file is never created here unless asked, and never cut below the size it had before a
// write.
class RecordFile {
public:
    explicit RecordFile(const char* name) : m_name(name) {}
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    const char* name() const { return m_name; }

    // True when something other than a directory exists under the name.
    bool exists() const;

    // Opens the existing file for reading and writing (an already open handle is released
    // first). Raises IoError: 2 when it vanished, 5 when it may not be written, is no
    // ordinary file (a device, FIFO, socket or folder) or is not the user's own (another
    // user's file or link, or one others may write to), ...
    void openExisting();
    // Opens the file, creating it empty and private to the user when there is none. An
    // existing file is opened as it is: never truncated.
    void openOrCreate();

    bool isOpen() const { return m_file.isOpen(); }

    // True when the name still leads to the open file (not deleted or replaced since).
    bool isStillNamed() const { return m_file.isNamedBy(m_name); }

    // The current size in bytes. Raises IoError 103 when not open.
    std::int64_t size() const;

    // Reads exactly count bytes at pos; fewer raises 100 ("Read beyond end of file").
    void readAt(std::int64_t pos, void* data, int count) const;
    // Writes exactly count bytes at pos; a short write raises 101 ("Disk full"). What a
    // failed write added beyond the old end is removed again, but only while the file
    // still ends where this write left it: a record another writer added stays.
    void writeAt(std::int64_t pos, const void* data, int count) const;

    // Puts a file holding these bytes, with the open file's permissions, in its place in
    // one step, through the folder that holds it and only while that folder still names
    // the open file (FileHandle::replaceWith). Raises IoError.
    void replaceWith(const char* bytes, std::int64_t size) const;

    // Holds the file's advisory lock while it lives, so that two copies of the program
    // finding the end and appending at once both keep their records.
    class Lock {
    public:
        explicit Lock(const RecordFile& file);
        ~Lock() { m_file.m_file.unlock(); }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        const RecordFile& m_file;
    };

    // Releases the handle and reports what the system says about the data written through
    // it (a delayed write error shows here). Does nothing when not open.
    void closeChecked();
    // Releases the handle, ignoring the outcome; for paths that only read.
    void close() noexcept { m_file.release(); }

private:
    const char* m_name;
    platform::FileHandle m_file;
};

} // namespace records
