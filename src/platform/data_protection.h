// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace platform {

// Per-user protection of small secrets: what protect() returns only the same user can
// turn back with unprotect(). Here: libsodium secretbox under a random 32-byte key kept
// in $XDG_DATA_HOME/Quorvalis/user.key (default ~/.local/share), readable by its owner
// only. The protected form is "QVP1" + 24-byte nonce + ciphertext.

// Full path of the key file (honours XDG_DATA_HOME, so tests can move it).
QString userKeyFilePath();

// The protected form of plain, making the key file (0600, folders 0700) when it is
// missing and replacing one shorter than a key, each whole or not at all. Nothing when no
// usable key can be had (a key file that is not an ordinary file of this user closed to
// everyone else, in a folder only its owner may write to, or that is longer than a key;
// a folder that cannot be written): the caller must then not store the secret at all.
std::optional<QByteArray> protectData(const QByteArray& plain);

// The plain bytes, or nothing when the data is not ours to open: wrong prefix, too
// short, changed, made under another key, or no trusted key. Never makes a key.
std::optional<QByteArray> unprotectData(const QByteArray& protectedData);

} // namespace platform
