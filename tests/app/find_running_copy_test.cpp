// SPDX-License-Identifier: GPL-3.0-or-later
// A start without a display (cron, ssh, a systemd timer) finds the user's running copy
// whatever its display; with several it chooses none and names them; with a display set
// it takes that display's only.

#include "instance/line_socket.h"
#include "platform/running_copy_place.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Sets up answering and abandoned sockets in the runtime folder, then checks which copy the search
// finds and which displays it names. A scoped helper changes one environment variable and puts its
// earlier state back on destruction, so a display set for one case does not reach the next. The
// cases share one folder, so each closes its servers and removes its socket files before the next
// begins.
class Environment {
public:
    // The old state is read in the initialisers, before the body changes it. A null value unsets
    // the variable, while an empty but non-null one would set it to empty text.
    Environment(const char* name, const QByteArray& value)
        : m_name(name), m_old(qgetenv(name)), m_had(qEnvironmentVariableIsSet(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~Environment()
    {
        // The flag tells a variable that was unset from one that was set to empty text.
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the callers here pass string
    // literals.
    const char* m_name;
    QByteArray m_old;
    bool m_had;
};

TEST(FindRunningCopy, WithoutADisplayTheOneCopyOrNoneOfSeveral)
{
    const Environment wayland("WAYLAND_DISPLAY", QByteArray());
    const QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    ASSERT_FALSE(folder.isEmpty());
    struct Case {
        const char* name;
        QStringList listening; // displays with a copy that answers
        QStringList left;      // sockets of copies that ended
        const char* display;   // nullptr: none set
        bool found;
        QStringList several;
    };
    const std::vector<Case> cases = {
        {"none runs", {}, {QStringLiteral("_3")}, nullptr, false, {}},
        {"one runs", {QStringLiteral("_1")}, {QStringLiteral("_3")}, nullptr, true, {}},
        {"two run",
         {QStringLiteral("_1"), QStringLiteral("_2")},
         {},
         nullptr,
         false,
         {QStringLiteral(":1"), QStringLiteral(":2")}},
        {"two run, a display set",
         {QStringLiteral("_1"), QStringLiteral("_2")},
         {},
         ":2",
         true,
         {}},
        {"another display set", {QStringLiteral("_1")}, {}, ":7", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Environment display("DISPLAY", c.display ? QByteArray(c.display) : QByteArray());
        std::vector<std::unique_ptr<QLocalServer>> servers;
        for (const QString& name : c.listening) {
            auto server = std::make_unique<QLocalServer>();
            const QString path =
                folder + QStringLiteral("/quorvalis-") + name + QStringLiteral(".socket");
            // A socket file left by an interrupted run would make listen() fail because the
            // address is in use.
            QLocalServer::removeServer(path);
            ASSERT_TRUE(server->listen(path));
            servers.push_back(std::move(server));
        }
        std::vector<std::unique_ptr<QLocalServer>> ended;
        for (const QString& name : c.left) {
            auto server = std::make_unique<QLocalServer>();
            const QString path =
                folder + QStringLiteral("/quorvalis-") + name + QStringLiteral(".socket");
            server->setSocketOptions(QLocalServer::UserAccessOption);
            ASSERT_TRUE(server->listen(path));
            // close() also deletes the socket file, so opening a plain file for writing puts one
            // back at the path with nothing listening.
            server->close(); // gone; a file left behind stands for a crashed copy's
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        QStringList several;
        const auto copy = instance::findRunningCopy(500, &several);
        EXPECT_EQ(copy != nullptr, c.found);
        EXPECT_EQ(several, c.several);
        servers.clear();
        for (const QString& name : c.listening + c.left)
            QFile::remove(folder + QStringLiteral("/quorvalis-") + name +
                          QStringLiteral(".socket"));
    }
}

} // namespace
