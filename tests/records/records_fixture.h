// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ui/message_box.h"
#include "records/io_error.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace records_test {

// Runs each test in a fresh working directory and records the message boxes instead of
// showing them.
class RecordsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Reachable by the unprivileged user of the read-only cases.
        ASSERT_EQ(::chmod(QFile::encodeName(m_dir.path()).constData(), 0755), 0);
        m_oldCwd = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
        platform::setMessageHook([this](platform::MessageKind kind, const QString& text) {
            messages.push_back({kind, text});
        });
    }

    void TearDown() override
    {
        platform::setMessageHook({});
        QDir::setCurrent(m_oldCwd);
    }

    static void writeFile(const char* name, const QByteArray& bytes)
    {
        QFile file(QString::fromLatin1(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    static QByteArray readFile(const char* name)
    {
        QFile file(QString::fromLatin1(name));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return file.readAll();
    }

    static bool fileExists(const char* name) { return QFile::exists(QString::fromLatin1(name)); }

    // The errors shown by the default error report, as shown.
    std::vector<QString> errorReports() const
    {
        std::vector<QString> out;
        for (const auto& [kind, text] : messages) {
            if (kind == platform::MessageKind::Error)
                out.push_back(text);
        }
        return out;
    }

    std::vector<std::pair<platform::MessageKind, QString>> messages;

private:
    QTemporaryDir m_dir;
    QString m_oldCwd;
};

// The code of the IoError the call raises, or nothing when it raises none.
inline std::optional<int> ioErrorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const records::IoError& error) {
        return error.code();
    }
    return std::nullopt;
}

// Root may write any file, so a read-only file proves nothing to root: the guarded code
// runs with the effective user "nobody" (capabilities dropped with it) and root again after.
class Unprivileged {
public:
    Unprivileged()
    {
        if (::geteuid() == 0)
            m_dropped = ::seteuid(65534) == 0;
        else
            m_dropped = true;
    }
    ~Unprivileged()
    {
        // Every later test would run without privileges: better stop here.
        if (::getuid() == 0 && ::seteuid(0) != 0)
            std::abort();
    }
    Unprivileged(const Unprivileged&) = delete;
    Unprivileged& operator=(const Unprivileged&) = delete;
    bool active() const { return m_dropped; }

private:
    bool m_dropped = false;
};

inline void makeReadOnly(const char* name)
{
    ASSERT_EQ(::chmod(name, 0444), 0);
}

// Short-string field bytes: the length byte, the text, then zero bytes up to the capacity.
inline QByteArray field(const QByteArray& text, int capacity)
{
    QByteArray out(1, static_cast<char>(text.size()));
    out += text;
    out += QByteArray(capacity - text.size(), '\0');
    return out;
}

inline QByteArray contactBytes(const QByteArray& name, const QByteArray& phone)
{
    return field(name, 20) + field(phone, 20);
}

inline QByteArray historyBytes(const QByteArray& time, const QByteArray& phone,
                               const QByteArray& content, const QByteArray& status)
{
    return field(time, 20) + field(phone, 20) + field(content, 100) + field(status, 6);
}

} // namespace records_test
