#pragma once

class QCoreApplication;

namespace app {

// Speaks the user's language where the program has a translation for it (built in), and
// gives Qt's own texts (standard buttons, edit menus) the same language from Qt's
// translations on the system. English, the program's own language, needs neither.
void installTranslations(QCoreApplication& application);

} // namespace app
