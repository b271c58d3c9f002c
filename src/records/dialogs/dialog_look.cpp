/*
 * Sets a dialog's font and geometry and places labels, whose size comes from the font in force at
 * that moment.
 */
#include "records/dialogs/dialog_look.h"

#include <QFont>

namespace records {

void applyDialogLook(QWidget* dialog, int left, int top, int width, int height)
{
    dialog->setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    dialog->resize(width, height);
    dialog->move(left, top);
}

void placeLabel(QWidget* label, int left, int top)
{
    label->move(left, top);
    label->adjustSize();
}

} // namespace records
