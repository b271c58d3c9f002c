#include "app/dialogs/link_label.h"

#include <QMouseEvent>

namespace app {

void LinkLabel::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    emit pressed();
}

} // namespace app
