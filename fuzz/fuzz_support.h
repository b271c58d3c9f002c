// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

// The record code opens its files by bare names in the working directory, so every
// target runs inside one private directory of its own for the whole run.
inline void enterScratchDirectory()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/qv-fuzz-XXXXXX"));
    if (!dir.isValid() || !QDir::setCurrent(dir.path())) {
        std::fputs("cannot make a scratch directory\n", stderr);
        std::abort();
    }
}

// Replaces the file's contents with the bytes.
inline void writeWholeFile(const char* name, const std::uint8_t* data, std::size_t size)
{
    QFile file(QString::fromLatin1(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) !=
            static_cast<qint64>(size)) {
        std::fputs("cannot write the scratch file\n", stderr);
        std::abort();
    }
}

// A broken invariant is a finding: abort so libFuzzer keeps the input.
inline void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

} // namespace fuzz
