// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/dialogs/link_label.h"

#include <QMouseEvent>

namespace app {

// Accepts the press, so it does not travel on to the parent widget.
void LinkLabel::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    emit pressed();
}

} // namespace app
