// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProxyStyle>

namespace app {

// The measurements of the drawn popup menu: items 19 pixels high and 31 pixels wider than
// their standard face, a three-pixel frame and no margins, so the items' own area starts
// right inside the frame. Everything else comes from the application's style.
class PopupMenuStyle : public QProxyStyle {
public:
    static constexpr int kFrameWidth = 3;

    using QProxyStyle::QProxyStyle;

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override;
};

} // namespace app
