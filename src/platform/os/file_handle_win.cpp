// SPDX-License-Identifier: GPL-3.0-or-later
// The record files' handle on Windows.
#include "platform/file_handle.h"

#include <windows.h>

#include <algorithm>
#include <string>

namespace platform {
namespace {

// Keeps a Win32 file handle as an integer in m_handle and does positioned reads and writes,
// locking and whole-file replacement with it. open() stores a handle only after its checks pass,
// and the operations on the open file test isOpen() before touching it. Failures go through
// lastError() into fileErrorFromSystem(), which sorts the system code into a FileFault; an empty
// FileResult means success. Offsets travel in an OVERLAPPED built by at(), so reads, writes and
// locks on m_handle do not depend on its file pointer.
HANDLE handleOf(std::intptr_t value)
{
    return reinterpret_cast<HANDLE>(value);
}

// Call it straight after the failed call: a later API call may overwrite the thread's last error.
FileError lastError()
{
    return fileErrorFromSystem(static_cast<int>(GetLastError()));
}

constexpr FileError kNotOpen{FileFault::NotOpen, ERROR_INVALID_HANDLE};

// Splits a 64-bit offset into the two 32-bit halves Windows takes: 0x100000005 gives Offset 5 and
// OffsetHigh 1.
OVERLAPPED at(std::int64_t pos)
{
    OVERLAPPED overlapped{};
    overlapped.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(pos) & 0xFFFFFFFFu);
    overlapped.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(pos) >> 32);
    return overlapped;
}

// Windows locks are mandatory for the bytes they cover, so the lock covers one byte far
// beyond any record (the files stay below 2 GiB): readers are never refused.
constexpr std::int64_t kLockByte = 0x7FFFFFFFFFFFFFF0;

bool identify(HANDLE handle, BY_HANDLE_FILE_INFORMATION& info)
{
    return GetFileInformationByHandle(handle, &info) != 0;
}

} // namespace

// A missing folder in the path counts as BadName, so NotFound is left for a missing file; the
// original code stays in the result either way.
FileError fileErrorFromSystem(int systemCode)
{
    switch (systemCode) {
    case ERROR_FILE_NOT_FOUND:
        return {FileFault::NotFound, systemCode};
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_FILENAME_EXCED_RANGE:
        return {FileFault::BadName, systemCode};
    case ERROR_TOO_MANY_OPEN_FILES:
        return {FileFault::TooManyOpen, systemCode};
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
        return {FileFault::AccessDenied, systemCode};
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return {FileFault::NoSpace, systemCode};
    case ERROR_INVALID_HANDLE:
        return {FileFault::NotOpen, systemCode};
    default:
        return {FileFault::Other, systemCode};
    }
}

int reportedSystemCode(const FileError& error)
{
    return error.systemCode;
}

bool existsAsNonFolder(const char* name)
{
    const DWORD attributes = GetFileAttributesA(name);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// A handle still held is released first, so a failed open leaves the object closed.
FileResult FileHandle::open(const char* name, Missing missing)
{
    release();
    const auto attempt = [name](DWORD disposition) {
        return CreateFileA(name, GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    HANDLE handle = INVALID_HANDLE_VALUE;
    if (missing == Missing::CreatePrivate) {
        // A new file takes the security of the user's folder, which other users cannot
        // read; CREATE_NEW first, so a file that appears meanwhile is never replaced.
        handle = attempt(CREATE_NEW);
        // Only "already exists" leads to the second attempt; other failures, such as a denied
        // folder, are reported as they are.
        if (handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_EXISTS)
            handle = attempt(OPEN_EXISTING);
    } else {
        handle = attempt(OPEN_EXISTING);
    }
    if (handle == INVALID_HANDLE_VALUE)
        return lastError();
    // Devices, pipes and consoles are no record files.
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        CloseHandle(handle);
        return FileError{FileFault::AccessDenied, ERROR_ACCESS_DENIED};
    }
    m_handle = reinterpret_cast<std::intptr_t>(handle);
    return std::nullopt;
}

FileResult FileHandle::size(std::int64_t& bytes) const
{
    if (!isOpen())
        return kNotOpen;
    LARGE_INTEGER value{};
    if (!GetFileSizeEx(handleOf(m_handle), &value))
        return lastError();
    bytes = value.QuadPart;
    return std::nullopt;
}

FileResult FileHandle::read(std::int64_t pos, void* data, int count, int& done) const
{
    done = 0;
    if (!isOpen())
        return kNotOpen;
    OVERLAPPED overlapped = at(pos);
    DWORD got = 0;
    if (!ReadFile(handleOf(m_handle), data, static_cast<DWORD>(count), &got, &overlapped)) {
        // With an OVERLAPPED, a read that starts at or past the end fails with this code; it is
        // turned into success with done left at 0.
        if (GetLastError() == ERROR_HANDLE_EOF)
            return std::nullopt;
        return lastError();
    }
    done = static_cast<int>(got);
    return std::nullopt;
}

// Success does not promise the full count: done holds what was written, and stays 0 on failure.
FileResult FileHandle::write(std::int64_t pos, const void* data, int count, int& done) const
{
    done = 0;
    if (!isOpen())
        return kNotOpen;
    OVERLAPPED overlapped = at(pos);
    DWORD put = 0;
    if (!WriteFile(handleOf(m_handle), data, static_cast<DWORD>(count), &put, &overlapped))
        return lastError();
    done = static_cast<int>(put);
    return std::nullopt;
}

// Sets the end of the file directly, without moving the file pointer; a larger value than the
// present size extends the file.
FileResult FileHandle::truncate(std::int64_t bytes) const
{
    if (!isOpen())
        return kNotOpen;
    FILE_END_OF_FILE_INFO info{};
    info.EndOfFile.QuadPart = bytes;
    if (!SetFileInformationByHandle(handleOf(m_handle), FileEndOfFileInfo, &info, sizeof info))
        return lastError();
    return std::nullopt;
}

FileResult FileHandle::sync() const
{
    if (!isOpen())
        return kNotOpen;
    if (!FlushFileBuffers(handleOf(m_handle)))
        return lastError();
    return std::nullopt;
}

// Waits until the lock is granted, since LOCKFILE_FAIL_IMMEDIATELY is not given. The lock belongs
// to this handle, so a second handle on the same file conflicts even within one process.
FileResult FileHandle::lock() const
{
    if (!isOpen())
        return kNotOpen;
    OVERLAPPED overlapped = at(kLockByte);
    if (!LockFileEx(handleOf(m_handle), LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &overlapped))
        return lastError();
    return std::nullopt;
}

// A lock held elsewhere is no error: the result is empty and taken stays false, so callers must
// look at both.
FileResult FileHandle::tryLock(bool& taken) const
{
    taken = false;
    if (!isOpen())
        return kNotOpen;
    OVERLAPPED overlapped = at(kLockByte);
    if (LockFileEx(handleOf(m_handle), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                   &overlapped)) {
        taken = true;
        return std::nullopt;
    }
    if (GetLastError() == ERROR_LOCK_VIOLATION)
        return std::nullopt;
    return lastError();
}

void FileHandle::unlock() const noexcept
{
    if (!isOpen())
        return;
    // The range must match the one locked exactly, one byte at kLockByte, or nothing is unlocked.
    OVERLAPPED overlapped = at(kLockByte);
    UnlockFileEx(handleOf(m_handle), 0, 1, 0, &overlapped);
}

bool FileHandle::isNamedBy(const char* name) const
{
    if (!isOpen())
        return false;
    // Access 0 asks for attributes only, which is enough to identify the file. Both handles stay
    // open during the comparison, so the index of one file cannot pass to another meanwhile.
    HANDLE named = CreateFileA(name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (named == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION opened{};
    BY_HANDLE_FILE_INFORMATION byName{};
    const bool same = identify(handleOf(m_handle), opened) && identify(named, byName) &&
                      opened.dwVolumeSerialNumber == byName.dwVolumeSerialNumber &&
                      opened.nFileIndexHigh == byName.nFileIndexHigh &&
                      opened.nFileIndexLow == byName.nFileIndexLow;
    CloseHandle(named);
    return same;
}

// Writes through a handle of its own and leaves m_handle as it was, so after success m_handle does
// not lead to the new content.
FileResult FileHandle::replaceWith(const char* name, const char* bytes, std::int64_t size) const
{
    if (!isOpen())
        return kNotOpen;
    // Beside the file, then moved over it in one step; the old file's handle shares delete.
    std::string temporary = std::string(name) + ".new";
    HANDLE fresh = CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (fresh == INVALID_HANDLE_VALUE)
        return lastError();
    bool ok = true;
    std::int64_t put = 0;
    while (ok && put < size) {
        DWORD done = 0;
        // Pieces of at most 1 MiB keep the count within a DWORD: 2,500,000 bytes go out as
        // 1,048,576, 1,048,576 and 402,848. A size of 0 skips the loop and yields an empty file.
        const DWORD chunk = static_cast<DWORD>(std::min<std::int64_t>(size - put, 1 << 20));
        // A write that succeeds with no bytes counts as failure, or the loop would never end.
        ok = WriteFile(fresh, bytes + put, chunk, &done, nullptr) && done > 0;
        put += done;
    }
    // Flushed before the move, so the name does not come to lead to content still waiting in the
    // cache.
    ok = ok && FlushFileBuffers(fresh);
    const FileResult writeError = ok ? FileResult{} : FileResult{lastError()};
    // The handle shares nothing, so it must be closed before the move can open the temporary file.
    // The write error was saved above because closing may overwrite it.
    CloseHandle(fresh);
    if (ok &&
        MoveFileExA(temporary.c_str(), name, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return std::nullopt;
    const FileResult error = ok ? FileResult{lastError()} : writeError;
    DeleteFileA(temporary.c_str());
    return error;
}

FileResult FileHandle::close()
{
    if (!isOpen())
        return std::nullopt;
    HANDLE handle = handleOf(m_handle);
    // Cleared before the close, so a failed close cannot lead release() to close the same value
    // again.
    m_handle = kClosed;
    if (!CloseHandle(handle))
        return lastError();
    return std::nullopt;
}

void FileHandle::release() noexcept
{
    if (isOpen())
        CloseHandle(handleOf(m_handle));
    m_handle = kClosed;
}

} // namespace platform
