// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// The program's single-byte character set (Windows-1252 here, the system ANSI code
// page on Windows). The record files and the portal's form bodies hold these bytes.
// The text is composed first (NFC), so a letter typed as letter + combining mark is the
// one character the set may hold. A character the set cannot hold becomes '?'.
QByteArray toAnsi(const QString& text);

// The characters of text (composed first, NFC) that the set cannot hold, each once, in
// the order they first appear; empty when the whole text can be stored and sent as it
// is. A character made of a surrogate pair counts as one.
QString charactersOutsideAnsi(const QString& text);

// Up to `most` of those characters for a message to the user, separated by blanks,
// with " ..." when there were more.
QString characterSample(const QString& characters, int most = 5);

// Each byte becomes one character; the five bytes Windows-1252 leaves undefined map to
// the C1 control of the same value, so every byte sequence survives a round trip.
QString fromAnsi(const QByteArray& bytes);
QString fromAnsi(const char* data, qsizetype size);
// The same into text, reusing its memory: for reading many records one after the other.
void fromAnsi(const char* data, qsizetype size, QString& text);

} // namespace platform
