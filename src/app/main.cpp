#include "app/main_window.h"
#include "portal/webengine/webengine_browser.h"

#include <QApplication>

int main(int argc, char** argv)
{
    portal::prepareWebEngineEnvironment();
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Quorvalis!"));
    QApplication::setQuitOnLastWindowClosed(false);

    // The page is made before the login dialog shows, so it is ready when the log-in goes.
    portal::WebEngineBrowser browser;
    app::TForm1 window(browser);
    QObject::connect(&window, &app::TForm1::closed, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    window.show();
    return QApplication::exec();
}
