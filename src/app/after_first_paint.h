// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace app {

// Runs `call` once, from the event loop, right after `widget` has been painted for the
// first time, i.e. once it is on screen. Nothing runs if `context` goes first.
void afterFirstPaint(QWidget& widget, QObject* context, std::function<void()> call);

} // namespace app
