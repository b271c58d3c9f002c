#include "cli/console.h"

#include "cli/command_line.h"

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
    err() << programName() << ": " << message << '\n';
    err().flush();
}

void flushConsole()
{
    out().flush();
    err().flush();
}

} // namespace cli
