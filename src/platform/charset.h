#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// The program's single-byte character set (Windows-1252 here, the system ANSI code
// page on Windows). The record files and the portal's form bodies hold these bytes.
// A character the set cannot hold becomes '?'.
QByteArray toAnsi(const QString& text);

// Each byte becomes one character; the five bytes Windows-1252 leaves undefined map to
// the C1 control of the same value, so every byte sequence survives a round trip.
QString fromAnsi(const QByteArray& bytes);
QString fromAnsi(const char* data, qsizetype size);

} // namespace platform
