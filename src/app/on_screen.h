// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QScreen;
class QWidget;

namespace app {

// Keeps a top-level window inside the available area of its screen (panels left free),
// its frame included: when it is shown and whenever that area changes (another scale, a
// panel, a screen of another size). The window is moved in, never resized: one wider than
// the area stands at its left edge. A move of the user's own is left alone.
class OnScreen : public QObject {
public:
    explicit OnScreen(QWidget& window);

    // Moves the window in now, if it reaches beyond its screen's available area.
    void moveIn();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followScreen(QScreen* screen);

    QWidget& m_window;
    QScreen* m_screen = nullptr;
};

} // namespace app
