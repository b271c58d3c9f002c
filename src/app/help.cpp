#include "app/help.h"

#include "platform/settings.h"
#include "platform/ui/message_box.h"
#include "platform/ui/url_opener.h"

namespace app {

void showHelp()
{
    platform::showMessage(QStringLiteral("Do you think you need a help?\r"
                                         "The webpages will be open soon\r"
                                         "to give you a deep help!"));
    platform::openUrl(platform::homePageUrl());
}

} // namespace app
