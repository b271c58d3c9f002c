// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/hand_over_report.h"

#include "app/refusal_words.h"
#include "platform/ui/message_box.h"
#include "records/io_error.h"

namespace app {

bool reportHandOver(const core::HandedOver& handed)
{
    if (handed.refusal) {
        showRefusal(*handed.refusal);
        return false;
    }
    if (handed.failed) {
        platform::showErrorReport(records::ioErrorText(records::ioErrorCode(*handed.failed)));
        return false;
    }
    return handed.kept();
}

} // namespace app
