#pragma once

#include "platform/ui/message_box.h"
#include "records/io_error.h"

#include <utility>

namespace records {

// The event-handler boundary: an I/O error ends the handler where it was raised, the
// default error report shows it, and the program goes on.
template <class Handler> void reportingIoErrors(Handler&& handler)
{
    try {
        std::forward<Handler>(handler)();
    } catch (const IoError& error) {
        platform::showErrorReport(error.text());
    }
}

} // namespace records
