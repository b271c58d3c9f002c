// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFontMetrics>
#include <QMenu>
#include <QString>
#include <QStyle>
#include <QToolButton>

#include <optional>

// A tool button that holds a menu or actions of its own draws a small arrow into its
// bottom-right corner, over whatever part of its centred caption reaches there. The arrow's
// left edge as the style places it, or no value when the button draws none.
inline std::optional<int> menuIndicatorLeft(const QToolButton& button)
{
    const bool hasMenu = button.menu() != nullptr || !button.actions().isEmpty();
    if (!hasMenu || button.popupMode() != QToolButton::DelayedPopup)
        return std::nullopt;
    const int indicator =
        button.style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, &button);
    return button.rect().right() + 5 - indicator;
}

// The right edge of the caption as the button draws it, centred, in the button's own
// coordinates; `shown` is the caption without its mnemonic marks.
inline int captionRight(const QToolButton& button, const QString& shown)
{
    const int width = QFontMetrics(button.font()).horizontalAdvance(shown);
    return (button.width() + width) / 2;
}
