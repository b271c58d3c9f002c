// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/file_handle.h"

#include <QString>

#include <exception>

namespace records {

// The runtime's I/O error: raised by a failing operation on an existing record file.
// Nothing in the record code catches it; the event handler that called ends there and
// the default error report shows text().
class IoError : public std::exception {
public:
    explicit IoError(int code) : m_code(code) {}
    int code() const { return m_code; }
    QString text() const;
    const char* what() const noexcept override { return "I/O error"; }

private:
    int m_code;
};

// The text of an I/O error code: 2 "File not found", 3 "Invalid filename",
// 4 "Too many open files", 5 "File access denied", 100 "Read beyond end of file",
// 101 "Disk full", 106 "Invalid numeric input", 150 to 152 what is wrong with the file
// or its folder, otherwise "I/O error %d". The window's
// error box and the command line both report this text: the box as it is (adding its
// period), the command line after the file's name (fileErrorText).
QString ioErrorText(int code);

// An I/O error's text after the name of the file it happened on, as the command line
// reports it: "rec.dat: File access denied". A window needs no name: it has one file.
QString fileErrorText(const char* fileName, const QString& errorText);
QString fileErrorText(const char* fileName, int code);

inline constexpr int kIoErrorFileNotFound = 2;
inline constexpr int kIoErrorInvalidFilename = 3;
inline constexpr int kIoErrorTooManyOpenFiles = 4;
inline constexpr int kIoErrorAccessDenied = 5;
inline constexpr int kIoErrorReadBeyondEnd = 100;
inline constexpr int kIoErrorDiskFull = 101;
inline constexpr int kIoErrorFileNotOpen = 103;
// A record file with other names (hard links), and one in a folder other users may write
// to: refused, each with a text that says why.
inline constexpr int kIoErrorLinkedFile = 150;
inline constexpr int kIoErrorSharedFolder = 151;
// A file that must be the user's alone (the waiting list), or its folder, open to others.
// Where the file is known, its owner words it with the name and the mode instead
// (WaitingListFile::errorText).
inline constexpr int kIoErrorOpenToOthers = 152;
// The code for a failed file operation: not found 2; a bad name 3; too many open files 4;
// access refused, or no ordinary file 5; no space 101; not open 103; other links 150; a
// folder others may write to 151; a private file open to others 152; anything else the
// system's own number as the platform reports it (see platform::reportedSystemCode).
int ioErrorCode(const platform::FileError& error);

} // namespace records
