// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/font_substitutes.h"

#include <QFont>
#include <QStringList>

namespace platform {

// Fills Qt's application-wide substitution table, which font matching consults when a requested
// family is not installed.
void installFontSubstitutes()
{
    const auto sub = [](const char* family, std::initializer_list<const char*> alikes) {
        QStringList list;
        for (const char* alike : alikes)
            list << QString::fromLatin1(alike);
        QFont::insertSubstitutions(QString::fromLatin1(family), list);
    };
    sub("MS Sans Serif", {"Liberation Sans", "Arial", "Helvetica"});
    sub("Tahoma", {"Liberation Sans", "DejaVu Sans"});
    // Order is preference: Liberation Sans is wider than the narrow face, so it comes second, for
    // systems that lack both narrow fonts.
    sub("Arial Narrow", {"Liberation Sans Narrow", "Liberation Sans"});
    sub("MS Serif", {"Liberation Serif", "Times New Roman"});
}

} // namespace platform
