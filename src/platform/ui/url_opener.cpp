#include "platform/ui/url_opener.h"

#include "platform/ui/message_box.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QUrl>

namespace platform {
namespace {

std::function<void(const QString&)>& hook()
{
    static std::function<void(const QString&)> h;
    return h;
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
    hook() = std::move(h);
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
    if (hook()) {
        hook()(address);
        return;
    }
    QDesktopServices::openUrl(QUrl(address.trimmed()));
}

} // namespace platform
