// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <QEventLoop>
#include <QSocketNotifier>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace cli_test {

// One run of the built program with arguments, as a script would run it.
struct ProgramRun {
    int code = -1;
    QString out;
    QString err;
};

// Runs the program in dir with the given standard input. The environment is this test's
// (its own settings location), with the extra variables set (or, given a null value,
// taken out).
inline ProgramRun runProgram(const QString& dir, const QStringList& arguments,
                             const QByteArray& input = {},
                             const QList<QPair<QString, QString>>& extraEnvironment = {})
{
    QProcess process;
    process.setWorkingDirectory(dir);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A null value takes the variable out.
    for (const auto& [name, value] : extraEnvironment) {
        if (value.isNull())
            environment.remove(name);
        else
            environment.insert(name, value);
    }
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(QV_BINARY), arguments);
    ProgramRun run;
    if (!process.waitForStarted())
        return run;
    process.write(input);
    process.closeWriteChannel();
    // The send runs include Chromium's start and a few portal round trips.
    process.waitForFinished(240000);
    run.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

#ifndef _WIN32
// The same with standard output on a pseudo-terminal, as a person at a terminal runs it:
// `out` is what reached the terminal, byte for byte (the terminal is raw: no line ends are
// added). Standard error stays a pipe.
inline ProgramRun runProgramOnTerminal(const QString& dir, const QStringList& arguments,
                                       const QList<QPair<QString, QString>>& extraEnvironment = {})
{
    ProgramRun run;
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
        return run;
    const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal < 0) {
        ::close(master);
        return run;
    }
    termios raw{};
    ::tcgetattr(terminal, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(terminal, TCSANOW, &raw);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);

    QProcess process;
    process.setWorkingDirectory(dir);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : extraEnvironment)
        environment.insert(name, value);
    process.setProcessEnvironment(environment);
    process.setChildProcessModifier([terminal] { ::dup2(terminal, STDOUT_FILENO); });
    QByteArray shown;
    const auto drain = [&] {
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n > 0)
                shown.append(buffer, n);
            else if (n < 0 && errno == EINTR)
                continue;
            else
                break; // nothing more now (EAGAIN), or the program has let go (EIO)
        }
    };
    QEventLoop loop;
    QSocketNotifier readable(master, QSocketNotifier::Read);
    QObject::connect(&readable, &QSocketNotifier::activated, &loop, drain);
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    process.start(QStringLiteral(QV_BINARY), arguments);
    ::close(terminal); // the program's copy is the only one now
    if (process.waitForStarted()) {
        process.closeWriteChannel();
        if (process.state() != QProcess::NotRunning)
            loop.exec();
        drain();
        run.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    run.out = QString::fromUtf8(shown);
    run.err = QString::fromUtf8(process.readAllStandardError());
    ::close(master);
    return run;
}
#endif

} // namespace cli_test
