// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/hand_over_report.h"

#include "app/refusal_words.h"
#include "platform/ui/message_box.h"

namespace app {

bool reportHandOver(const core::HandedOver& handed)
{
    if (handed.refusal) {
        showRefusal(*handed.refusal);
        return false;
    }
    if (handed.failed) {
        platform::showErrorReport(handed.failureText);
        return false;
    }
    return handed.kept();
}

} // namespace app
