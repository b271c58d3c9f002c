// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ui/message_box.h"
#include "records/io_error.h"

#include <QCoreApplication>

#include <new>
#include <utility>

namespace records {

// The event-handler boundary: an I/O error ends the handler where it was raised, the
// default error report shows it, and the program goes on. Running out of memory on a huge
// file is reported the same way instead of ending the program.
template <class Handler> void reportingIoErrors(Handler&& handler)
{
    try {
        std::forward<Handler>(handler)();
    } catch (const IoError& error) {
        platform::showErrorReport(error.text());
    } catch (const std::bad_alloc&) {
        platform::showErrorReport(
            QCoreApplication::translate("records::IoErrorReport", "Out of memory"));
    }
}

} // namespace records
