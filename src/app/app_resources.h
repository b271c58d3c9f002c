// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QPixmap>

namespace app {

// The program's own pictures, embedded in the executable.
QIcon programIcon();
// The strip's 16 x 16 envelope, which blinks while the portal is being waited for.
QPixmap envelopePicture();

} // namespace app
