#include "app/main_strip.h"
#include "app/translations.h"
#include "cli/cli.h"
#include "cli/entry.h"
#include "platform/process_limits.h"
#include "platform/records_folder.h"
#include "platform/ui/font_substitutes.h"
#include "platform/ui/message_box.h"
#include "platform/ui/settings_check.h"
#include "portal/contract_file.h"
#include "portal/loaded_browser.h"
#include "portal/webengine/webengine_environment.h"

#include <QApplication>
#include <QDir>

namespace {

// Nothing is logged by default: a run leaves no trace of what was sent or to whom.
// QV_VERBOSE=1 lets Qt's own diagnostics through while developing.
void discardMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

int main(int argc, char** argv)
{
    platform::disableCoreDumps();
    if (qEnvironmentVariableIsEmpty("QV_VERBOSE"))
        qInstallMessageHandler(discardMessages);
    if (argc > 1 && cli::isCommandLine(argv[1]))
        return cli::run(argc, argv);
    portal::prepareWebEngineEnvironment();
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    platform::installFontSubstitutes();
    app::installTranslations(app);
    platform::reportUnusableSettings();

    // Started from the desktop menu: the records live in a folder of their own, not in
    // whatever folder the menu starts programs in.
    if (cli::asksForRecordsFolder(argc > 1 ? argv[1] : nullptr) &&
        !platform::enterDesktopRecordsFolder())
        platform::showMessage(QCoreApplication::translate(
                                  "app::Main", "The folder %1 cannot be made: the records are read "
                                               "and written in %2.")
                                  .arg(QDir::toNativeSeparators(platform::desktopRecordsFolder()),
                                       QDir::toNativeSeparators(QDir::currentPath())));

    // A portal.ini with mistakes is reported once, before anything else; the built-in
    // values stand for what was wrong and the program goes on.
    if (const QString problems = portal::portalContractProblems(); !problems.isEmpty())
        platform::showMessage(problems);

    // Costs nothing yet: the browser's library is loaded and its page made once the login
    // dialog is on screen.
    portal::LoadedBrowser browser;
    app::MainStrip strip(browser);
    QObject::connect(&strip, &app::MainStrip::closed, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    strip.show();
    return QApplication::exec();
}
