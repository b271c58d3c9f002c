// SPDX-License-Identifier: GPL-3.0-or-later
#include "portal/mailbox_cleaning.h"

#include <algorithm>

namespace portal {

namespace {

bool isBlankLine(const QString& line)
{
    return line.isEmpty() || line == QLatin1String("\n\r") || line == QLatin1String("\n") ||
           line == QLatin1String("\r");
}

} // namespace

QString mailboxSeparator()
{
    return QStringLiteral("+-").repeated(47);
}

QStringList cleanMailboxLines(const QStringList& lines, int headerLines, int footerLines)
{
    // The memo deletes from the middle of its text, which costs a shift per deletion.
    // Here the lines before the position being examined are final once it has passed
    // them, and the lines at and after it are always an untouched tail of the input, so
    // one read index into the input and one output list give the same result.
    const qsizetype size = lines.size();
    qsizetype next = std::min<qsizetype>(headerLines, size);
    const qsizetype count = size - next;
    const QString separator = mailboxSeparator();

    QStringList out;
    out.reserve(count);
    for (qsizetype i = 0; i <= count; ++i) {
        if (next < size && isBlankLine(lines[next]))
            ++next;
        if (next < size) {
            const QString& line = lines[next++];
            out.append(line == QLatin1String(" ") ? separator : line);
        }
    }
    for (; next < size; ++next)
        out.append(lines[next]);

    out.resize(std::max<qsizetype>(0, out.size() - footerLines));
    return out;
}

} // namespace portal
