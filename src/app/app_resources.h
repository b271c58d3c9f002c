#pragma once

#include <QIcon>
#include <QPixmap>

namespace app {

// The program's own pictures, embedded in the executable.
QIcon programIcon();
// The 16 x 16 picture of the main window's small image.
QPixmap messageIcon();

} // namespace app
