#pragma once

#include <QByteArray>

#include <cstdint>

namespace records {

// One record file of the working directory, opened by its bare relative name for reading
// and writing. Every failing operation raises IoError with the runtime's code; the file is
// never created here unless asked, and never cut below the size it had before a write.
class RecordFile {
public:
    explicit RecordFile(const char* name) : m_name(name) {}
    ~RecordFile();
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    const char* name() const { return m_name; }

    // True when something other than a directory exists under the name.
    bool exists() const;

    // Opens the existing file for reading and writing (an already open handle is released
    // first). Raises IoError: 2 when it vanished, 5 when it may not be written, ...
    void openExisting();
    // Opens the file, creating it empty when there is none. An existing file is opened as
    // it is: never truncated.
    void openOrCreate();

    bool isOpen() const { return m_fd >= 0; }

    // The current size in bytes; 103 when not open.
    std::int64_t size() const;

    // Reads exactly count bytes at pos; fewer raises 100 ("Read beyond end of file").
    void readAt(std::int64_t pos, void* data, int count) const;
    // Writes exactly count bytes at pos; a short write raises 101 ("Disk full"). What a
    // failed write added beyond the old end is removed again; earlier bytes stay as they were.
    void writeAt(std::int64_t pos, const void* data, int count) const;

    // Releases the handle and reports what the system says about the data written through
    // it (a delayed write error shows here). Does nothing when not open.
    void closeChecked();
    // Releases the handle, ignoring the outcome; for paths that only read.
    void close() noexcept;

private:
    // Opens with the extra flags; 0 or the errno of the failure.
    int tryOpen(int flags);
    int fd() const;

    const char* m_name;
    int m_fd = -1;
};

} // namespace records
