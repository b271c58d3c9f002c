// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

namespace cli {

struct SendRequest;

// `send --at`: one message per number into the waiting outbox, due at the request's time;
// each id a line on standard output (with --json an object: id, number, due). The running
// window sends them. The exit code.
int queueMessages(const SendRequest& request);

// `quorvalis queue`: `list` (the default; --json), `remove ID`, `send-now ID`. The exit
// code.
int runQueue(const QStringList& arguments);

} // namespace cli
