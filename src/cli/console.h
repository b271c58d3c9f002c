#pragma once

#include <QString>
#include <QTextStream>

namespace cli {

// Standard output and standard error as UTF-8 text. Error lines are flushed at once, so
// progress shows while the program works.
QTextStream& out();
QTextStream& err();

// Text from a file or the portal as the terminal may show it: every control character made
// visible (a line break "↵", a tab a blank, any other "·"), so that no name, message or
// reason can move the cursor, change the terminal or pass for a line of its own.
QString printable(const QString& text);

// True when the text holds a control character (a line break, an escape, ...).
bool holdsControlCharacter(const QString& text);

// "quorvalis: <message>" on standard error, as one printable line: a message may hold a
// file's text, the portal's words or the user's own arguments.
void complain(const QString& message);
// One complaint per line of the text (a report made of lines, such as portal.ini's
// problems), each printable.
void complainEachLine(const QString& text);

// Writes out everything still buffered; the exit path calls it.
void flushConsole();

} // namespace cli
