// SPDX-License-Identifier: GPL-3.0-or-later
// The README's lines for the command line beside the demo, taken from the README itself
// and run by a shell as a user pastes them, against a simulator and folders set up as the
// demo sets them up: what they send goes, and what they queue is in the waiting list the
// demo's window reads.

#include "support/portal_sim.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The indented block that begins with the recipe's export line, as the README shows it.
QStringList recipeLines()
{
    QFile readme(QStringLiteral(QV_README));
    if (!readme.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList lines;
    bool inRecipe = false;
    for (const QString& line : QString::fromUtf8(readme.readAll()).split(u'\n')) {
        if (!inRecipe && !line.startsWith(QLatin1String("    export XDG_CONFIG_HOME=")))
            continue;
        if (!line.startsWith(QLatin1String("    ")))
            break;
        inRecipe = true;
        lines << line.mid(4);
    }
    return lines;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(ReadmeRecipe, SendsAndQueuesIntoTheDemosFolders)
{
    const QStringList recipe = recipeLines();
    ASSERT_GE(recipe.size(), 4) << "no recipe in " QV_README;

    PortalSim sim({QStringLiteral("--domain"), QStringLiteral("portal.test"),
                   QStringLiteral("--account"),
                   QStringLiteral("demo@portal.test:demo-1234:3:standard")});
    ASSERT_TRUE(sim.isRunning());

    // The demo's folders under a build folder of this test's own.
    QTemporaryDir build;
    ASSERT_TRUE(build.isValid());
    const QString demo = build.filePath(QStringLiteral("demo"));
    ASSERT_TRUE(writeFile(demo + QStringLiteral("/config/Dunmere/Quorvalis.conf"),
                          "[General]\nUser=demo@portal.test\nPortalDomain=portal.test\n"
                          "HomePageURL=http://www.portal.test/registration/\n"));
    ASSERT_TRUE(writeFile(demo + QStringLiteral("/config/Dunmere/portal.ini"),
                          "[Portal]\nScheme = http\n"));
    ASSERT_TRUE(writeFile(demo + QStringLiteral("/work/rec.dat"), {}));
    ASSERT_TRUE(writeFile(demo + QStringLiteral("/work/ctinfo.dat"), {}));
    ASSERT_TRUE(QDir().mkpath(demo + QStringLiteral("/data")));
    ASSERT_TRUE(QDir().mkpath(demo + QStringLiteral("/runtime")));
    QFile::setPermissions(demo + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // The README's placeholders become this run's values, as the demo prints them.
    QString script = recipe.join(u'\n');
    script.replace(QStringLiteral("'/…/build/src/app/quorvalis'"),
                   QStringLiteral("'%1'").arg(QStringLiteral(QV_BINARY)));
    script.replace(QStringLiteral("/…/build"), build.path());
    script.replace(QStringLiteral("http://127.0.0.1:40123"), sim.proxyUrl());
    ASSERT_FALSE(script.contains(QStringLiteral("…"))) << script.toStdString();

    // The shell's own environment is a user's: no data or settings folder of a test's.
    QProcess shell;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR", "http_proxy",
                             "HTTP_PROXY", "https_proxy", "no_proxy", "NO_PROXY"})
        environment.remove(QString::fromLatin1(name));
    const QString home = build.filePath(QStringLiteral("home"));
    ASSERT_TRUE(QDir().mkpath(home));
    environment.insert(QStringLiteral("HOME"), home);
    shell.setProcessEnvironment(environment);
    shell.start(QStringLiteral("bash"), {QStringLiteral("-e"), QStringLiteral("-c"), script});
    ASSERT_TRUE(shell.waitForStarted());
    shell.closeWriteChannel();
    ASSERT_TRUE(shell.waitForFinished(240000));
    const QString out = QString::fromUtf8(shell.readAllStandardOutput());
    const QString err = QString::fromUtf8(shell.readAllStandardError());
    ASSERT_EQ(shell.exitCode(), 0) << err.toStdString();

    // The first send went and was recorded in the demo's records folder.
    EXPECT_TRUE(err.contains(QStringLiteral("1/1 5551234 ok"))) << err.toStdString();
    EXPECT_TRUE(
        readFile(demo + QStringLiteral("/work/rec.dat")).contains("Hello from the terminal"));
    EXPECT_TRUE(out.contains(QStringLiteral("Hello from the terminal"))) << out.toStdString();
    // The one for later is in the demo window's waiting list, and the queue shows it.
    EXPECT_TRUE(readFile(demo + QStringLiteral("/data/Quorvalis/outbox.jsonl"))
                    .contains("Later from the terminal"));
    EXPECT_TRUE(out.contains(QStringLiteral("Later from the terminal"))) << out.toStdString();
    EXPECT_FALSE(QFile::exists(home + QStringLiteral("/.local/share/Quorvalis/outbox.jsonl")));
}

} // namespace
