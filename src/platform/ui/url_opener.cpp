// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/url_opener.h"

#include "platform/ui/message_box.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

namespace platform {
namespace {

std::function<void(const QString&)>& openerHook()
{
    static std::function<void(const QString&)> h;
    return h;
}

// An opener that ends in failure this long after its start is taken for a browser that
// ran and then failed, not for one that never took the address: no box then.
constexpr qint64 kRefusalWindowMs = 30000;

void reportUnopened(const QString& address)
{
    // After the handler that asked: the box must not open inside a mouse press.
    QTimer::singleShot(0, qApp, [address] { showMessage(unopenedAddressText(address)); });
}

// The desktop's own opener, watched: Qt reports only whether it could start it, while
// it ends in failure when no browser is set up.
bool openWithXdgOpen(const QString& opener, const QString& address)
{
    auto* process = new QProcess(qApp);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->setStandardInputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    QObject::connect(process, &QProcess::finished, process,
                     [process, clock, address](int code, QProcess::ExitStatus status) {
                         if ((code != 0 || status != QProcess::NormalExit) &&
                             clock.elapsed() < kRefusalWindowMs)
                             reportUnopened(address);
                         process->deleteLater();
                     });
    process->start(opener, {address});
    if (!process->waitForStarted()) {
        delete process;
        return false;
    }
    return true;
}

} // namespace

bool isWebAddress(const QString& address)
{
    const QUrl url(address.trimmed());
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.isRelative() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

void setUrlOpenerHook(std::function<void(const QString&)> h)
{
    openerHook() = std::move(h);
}

QString unopenedAddressText(const QString& address)
{
    //: Lines break at a lone carriage return, as every message box of the program does.
    return QCoreApplication::translate("platform::UrlOpener",
                                       "No web browser opened this address:\r%1\r"
                                       "Copy it into a browser to open it.")
        .arg(address);
}

void openUrl(const QString& address)
{
    if (!isWebAddress(address)) {
        showMessage(QCoreApplication::translate("platform::UrlOpener",
                                                "\"%1\" is not a web address (http or https), "
                                                "so it was not opened.")
                        .arg(address));
        return;
    }
    if (openerHook()) {
        openerHook()(address);
        return;
    }
    // Checked above to begin with its scheme: never taken for an option of the opener.
    const QString target = address.trimmed();
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!xdgOpen.isEmpty() && openWithXdgOpen(xdgOpen, target))
        return;
    // Elsewhere (Windows, or no xdg-open) the platform's answer tells.
    if (!QDesktopServices::openUrl(QUrl(target)))
        reportUnopened(target);
}

} // namespace platform
