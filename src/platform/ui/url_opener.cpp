#include "platform/ui/url_opener.h"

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

void setUrlOpenerHook(std::function<void(const QString&)> h)
{
    hook() = std::move(h);
}

void openUrl(const QString& address)
{
    if (hook()) {
        hook()(address);
        return;
    }
    QDesktopServices::openUrl(QUrl(address));
}

} // namespace platform
