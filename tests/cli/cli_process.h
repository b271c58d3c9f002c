// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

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

} // namespace cli_test
