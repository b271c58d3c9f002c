// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/console.h"

#include "cli/command_line.h"
#include "cli/text_table.h"

#include "platform/terminal.h"

#include <QByteArray>
#include <QStringEncoder>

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

QString shownOnTerminal(const QString& text, bool terminal)
{
    if (!terminal)
        return text;
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Line ends and tabs lay the text out; any other control character (an escape, a
        // C1 control) would be run by the terminal: it is shown as its code instead.
        const bool layout =
            c == QLatin1Char('\n') || c == QLatin1Char('\t') ||
            (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'));
        if (c.category() == QChar::Other_Control && !layout)
            shown += QStringLiteral("\\x") +
                     QString::number(c.unicode(), 16).rightJustified(2, u'0').toUpper();
        else
            shown += c;
    }
    return shown;
}

void writeOut(const QString& text)
{
    static const bool terminal = platform::standardOutputIsTerminal();
    if (terminal) {
        out() << shownOnTerminal(text, terminal);
        out().flush();
        return;
    }
    // A big output goes out a block at a time. Through the text stream each block grew a
    // fresh buffer and its bytes a fresh array, both handed back to the system after the
    // write and faulted in again for the next; one array kept for every block costs none.
    out().flush();
    static const bool widened = (platform::widenStandardOutputPipe(), true);
    (void)widened;
    static QStringEncoder encoder(QStringEncoder::Utf8);
    static QByteArray bytes;
    const qsizetype room = encoder.requiredSpace(text.size());
    if (bytes.size() < room)
        bytes.resize(room);
    const qsizetype length = encoder.appendToBuffer(bytes.data(), text) - bytes.data();
    std::fwrite(bytes.constData(), 1, std::size_t(length), stdout);
    std::fflush(stdout);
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
