// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstddef>

namespace platform {

// The per-user key file of the data protection: the operating system's calls for it.

enum class KeyFileRead {
    Read,     // exactly the key's size was read
    Missing,  // nothing stands at the path
    TooShort, // an ordinary, safe file shorter than a key: it never protected anything
    Refused,  // anything else: not ours to trust or to replace
};

// Reads the key at path into out. The file is opened without following a link and without
// waiting, and trusted only when it is an ordinary file owned by this user with no group
// or other permission bits, in a folder no one else may write to. A safe file holding more
// than size bytes is refused too.
KeyFileRead readKeyFile(const QString& path, unsigned char* out, std::size_t size);

// Puts a key file in place whole or not at all: the bytes go to a new private temporary
// file in the same folder, reach the disk, and only then take the key's name. With replace
// false the name is taken only when nothing stands there (another copy of the program may
// have made a key meanwhile: then nothing changes); with replace true what stands there is
// replaced. The key's folders are made private first. False when nothing was put in place.
bool installKeyFile(const QString& path, const unsigned char* bytes, std::size_t size,
                    bool replace);

} // namespace platform
