// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/help.h"

#include "platform/settings.h"
#include "platform/ui/message_box.h"
#include "platform/ui/url_opener.h"

#include <QCoreApplication>

namespace app {

void showHelp()
{
    //: Lines break at a lone carriage return, as every message box of the program does.
    platform::showMessage(QCoreApplication::translate("app::Help",
                                                      "Do you think you need a help?\r"
                                                      "The webpages will be open soon\r"
                                                      "to give you a deep help!"));
    platform::openUrl(platform::homePageUrl());
}

} // namespace app
