#include "cli/console.h"

#include "cli/command_line.h"
#include "cli/text_table.h"

#include <algorithm>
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

QString printable(const QString& text)
{
    return oneLineCell(text);
}

bool holdsControlCharacter(const QString& text)
{
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

void complain(const QString& message)
{
    err() << programName() << ": " << printable(message) << '\n';
    err().flush();
}

void complainEachLine(const QString& text)
{
    for (const QString& line : text.split(QLatin1Char('\n')))
        complain(line);
}

void flushConsole()
{
    out().flush();
    err().flush();
}

} // namespace cli
