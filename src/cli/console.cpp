#include "cli/console.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

namespace cli {

QTextStream& out()
{
    static QTextStream stream(stdout);
    return stream;
}

QTextStream& err()
{
    static QTextStream stream(stderr);
    return stream;
}

void complain(const QString& message)
{
    const QStringList arguments = QCoreApplication::arguments();
    const QString program = arguments.isEmpty() ? QStringLiteral("quorvalis")
                                                : QFileInfo(arguments.constFirst()).fileName();
    err() << program << ": " << message << '\n';
    err().flush();
}

void flushConsole()
{
    out().flush();
    err().flush();
}

} // namespace cli
