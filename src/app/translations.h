// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocale>

class QCoreApplication;

namespace app {

// Speaks the locale's language where the program has a translation for it (built in), and
// gives Qt's own texts (standard buttons, edit menus) the same language from Qt's
// translations on the system. English, the program's own language, needs neither. True
// when the program's translation was found.
bool installTranslations(QCoreApplication& application, const QLocale& locale = QLocale::system());

} // namespace app
