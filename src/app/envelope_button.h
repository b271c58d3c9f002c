// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>

namespace app {

// The strip's small envelope: a picture that opens the popup menu when clicked, and a
// button for the keyboard and for screen readers. Tab reaches it; Space, Enter or Return
// press it; assistive tools see a button named by its accessible name, with a press
// action. While it blinks (hidden every other tick) it cannot hold the focus.
class EnvelopeButton : public QLabel {
    Q_OBJECT
public:
    explicit EnvelopeButton(QWidget* parent = nullptr);

signals:
    // Pressed from the keyboard or by an assistive tool: open the menu at the envelope.
    void pressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

} // namespace app
