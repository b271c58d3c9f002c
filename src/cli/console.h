#pragma once

#include <QString>
#include <QTextStream>

namespace cli {

// Standard output and standard error as UTF-8 text. Error lines are flushed at once, so
// progress shows while the program works.
QTextStream& out();
QTextStream& err();

// "quorvalis: <message>" on standard error.
void complain(const QString& message);

// Writes out everything still buffered; the exit path calls it.
void flushConsole();

} // namespace cli
