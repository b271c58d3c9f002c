// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>

namespace platform {

// Why a file operation failed, in the terms the record files report it.
enum class FileFault {
    NotFound,
    BadName,
    TooManyOpen,
    AccessDenied,
    NoSpace,
    NotOpen,
    // The file has other names (hard links): whoever made one reads or grows it through them.
    Linked,
    // Its folder lets other users put files there or take them away (writable by them and
    // not sticky): a file there may be swapped or linked under the program at any time.
    SharedFolder,
    // The file or its folder lets other users read, change or enter it while it must be the
    // user's alone (the waiting list): it is not used, and the caller says which and why.
    OpenToOthers,
    Other
};

struct FileError {
    FileFault fault;
    // The system's own number for it (errno, or the last-error code on Windows).
    int systemCode;
};

// The fault of a system error number of this platform.
FileError fileErrorFromSystem(int systemCode);

// The number an error report shows for a fault of kind Other. On Windows the system's own
// code, from which the runtime's codes are taken; elsewhere the code plus 1000, so that it
// never collides with those codes ("I/O error 1005" for EIO).
int reportedSystemCode(const FileError& error);

// Nothing when the operation succeeded.
using FileResult = std::optional<FileError>;

// True when something other than a folder stands under the name (links followed).
bool existsAsNonFolder(const char* name);

// One open file of ordinary bytes, opened by name for reading and writing and shared
// with other openers. The operating system's calls live in one file per system.
class FileHandle {
public:
    FileHandle() = default;
    ~FileHandle() { release(); }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    enum class Missing { Fail, CreatePrivate };

    // Opens the file the name leads to without waiting on it, then looks at what was
    // opened: a device, FIFO, socket or folder is refused as AccessDenied and nothing is
    // left open. On POSIX systems a file with more than one link is refused as Linked, and
    // any file in a folder other users may write to (and that is not sticky) as
    // SharedFolder, before anything is opened or made there. On POSIX systems so is a file that is
    // not the user's own (owned by the user, no group or other write permission; a link followed
    // only when the link is the user's too, see platform::ownershipOf). With CreatePrivate a
    // missing file is made empty, readable and writable by its owner only; an existing one is never
    // truncated. An open handle is released first.
    FileResult open(const char* name, Missing missing);
    bool isOpen() const { return m_handle != kClosed; }

    FileResult size(std::int64_t& bytes) const;
    // One transfer of at most count bytes at pos; done is how many moved, 0 at the end of
    // the file (read) or when nothing more could be stored (write).
    FileResult read(std::int64_t pos, void* data, int count, int& done) const;
    FileResult write(std::int64_t pos, const void* data, int count, int& done) const;
    FileResult truncate(std::int64_t bytes) const;
    // Waits until what was written has reached the disk.
    FileResult sync() const;

    // An exclusive advisory lock on the whole file, waiting while another holder has it.
    // Other copies of this program take it too; it ends with unlock() or the handle.
    FileResult lock() const;
    // The same lock without waiting: taken is false while another holder has it. The system
    // ends a lock with the handle that holds it, so a holder that dies lets it go.
    FileResult tryLock(bool& taken) const;
    void unlock() const noexcept;

    // True when the name still leads to this open file: it was neither deleted nor
    // replaced since it was opened.
    bool isNamedBy(const char* name) const;

    // Puts a new file holding `bytes`, with this file's permissions, in the place of this
    // open file, in one step: written beside it, on the disk, then renamed over it. On
    // POSIX systems everything goes through the descriptor of the folder the file stands
    // in (through the user's own link, the folder of the file it leads to), and only when
    // that folder still names this very file: no path is resolved again after the file
    // was checked, so a link swapped in meanwhile is replaced, never followed. The handle
    // keeps reading the old file.
    FileResult replaceWith(const char* name, const char* bytes, std::int64_t size) const;

    // Releases the handle and reports what the system says about the data written through
    // it (a delayed write error shows here). Nothing when not open.
    FileResult close();
    // Releases the handle, ignoring the outcome.
    void release() noexcept;

private:
    static constexpr std::intptr_t kClosed = -1;
    std::intptr_t m_handle = kClosed;
};

} // namespace platform
