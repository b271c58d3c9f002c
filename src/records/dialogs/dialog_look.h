#pragma once

#include <QWidget>

namespace records {

// The dialogs' common look: MS Sans Serif 8 point (or what the system substitutes), the
// outer size and the screen position given.
void applyDialogLook(QWidget* dialog, int left, int top, int width, int height);

// A label at its place, sized to its text.
void placeLabel(QWidget* label, int left, int top);

} // namespace records
