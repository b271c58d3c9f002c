// SPDX-License-Identifier: GPL-3.0-or-later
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

// Text whose lines are meant as they are (CSV, JSON) as it goes to standard output: on a
// terminal every control character but line ends and tabs is shown as its code ("\x1B"),
// so a name holding an escape sequence cannot write the clipboard or retitle the window;
// to a file or a pipe it goes unchanged.
QString shownOnTerminal(const QString& text, bool terminal);
// Writes such text to standard output, shown as above, and flushes it.
void writeOut(const QString& text);

// "quorvalis: <message>" on standard error, as one printable line: a message may hold a
// file's text, the portal's words or the user's own arguments.
void complain(const QString& message);
// One complaint per line of the text (a report made of lines, such as portal.ini's
// problems), each printable.
void complainEachLine(const QString& text);

// Writes out everything still buffered; the exit path calls it.
void flushConsole();

} // namespace cli
