// SPDX-License-Identifier: GPL-3.0-or-later
// The built program as it starts: it holds the password in memory for the whole run, so
// it allows itself no core file whatever limit it was started with; started from the
// desktop menu it works in its records folder.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/resource.h>

namespace {

// The soft and hard core-file limits of a running process, as its limits file shows them.
QString coreLimits(qint64 pid)
{
    QFile limits(QStringLiteral("/proc/%1/limits").arg(pid));
    if (!limits.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray& line : limits.readAll().split('\n')) {
        if (line.startsWith("Max core file size"))
            return QString::fromLatin1(line.mid(26)).simplified().section(QLatin1Char(' '), 0, 1);
    }
    return {};
}

TEST(ProgramStart, NoCoreFileWhateverLimitItWasGiven)
{
    // Started with core files allowed without bound, as a careless shell might.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_CORE, &saved), 0);
    rlimit open = saved;
    open.rlim_cur = saved.rlim_max;
    ASSERT_EQ(::setrlimit(RLIMIT_CORE, &open), 0);

    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(home.path());
    program.start(QStringLiteral(QV_BINARY), {});
    const bool started = program.waitForStarted();
    ::setrlimit(RLIMIT_CORE, &saved);
    ASSERT_TRUE(started);
    const QString before = coreLimits(program.processId());

    // The login dialog waits for the user; the limits are set long before it shows.
    QString limits;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            limits = coreLimits(program.processId());
            return limits == QStringLiteral("0 0") || program.state() != QProcess::Running;
        },
        60000));
    EXPECT_EQ(program.state(), QProcess::Running) << "the program ended: " << before.toStdString();
    EXPECT_EQ(limits, QStringLiteral("0 0"));
    program.kill();
    program.waitForFinished();
}

// The desktop entry starts the window with --records-in-documents: it works in
// "Quorvalis" in the documents folder, made when missing, wherever the menu started it.
TEST(ProgramStart, FromTheDesktopMenuItWorksInTheRecordsFolder)
{
    struct Case {
        const char* userDirs; // $XDG_CONFIG_HOME/user-dirs.dirs; none when null
        const char* folder;   // below HOME
    };
    const Case cases[] = {
        {nullptr, "Documents/Quorvalis"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", "Dokumente/Quorvalis"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        const QString config = home.path() + QStringLiteral("/config");
        ASSERT_TRUE(QDir().mkpath(config));
        if (c.userDirs) {
            QFile dirs(config + QStringLiteral("/user-dirs.dirs"));
            ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
            dirs.write(c.userDirs);
        }
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(home.path());
        program.start(QStringLiteral(QV_BINARY), {QStringLiteral("--records-in-documents")});
        ASSERT_TRUE(program.waitForStarted());

        const QString expected = QDir(home.path()).filePath(QString::fromLatin1(c.folder));
        const QString cwd = QStringLiteral("/proc/%1/cwd").arg(program.processId());
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return QFileInfo(cwd).symLinkTarget() == expected ||
                       program.state() != QProcess::Running;
            },
            60000));
        EXPECT_EQ(QFileInfo(cwd).symLinkTarget(), expected);
        EXPECT_EQ(program.state(), QProcess::Running);
        program.kill();
        program.waitForFinished();
    }
}

} // namespace
