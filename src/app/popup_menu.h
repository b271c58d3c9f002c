// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QMenu>
#include <QPixmap>

class QVariantAnimation;

namespace app {

// The popup menu that carries every command, drawn by the program: each item is a
// standard face moved 31 pixels right, and the freed strip holds a blue-to-green bar with
// the product name written upward and a small picture at its foot.
class DrawnPopupMenu : public QMenu {
    Q_OBJECT
public:
    explicit DrawnPopupMenu(QWidget* parent = nullptr);

    // The picture at the foot of the bar; the colour of its bottom-left pixel is
    // see-through.
    void setBannerPicture(const QPixmap& picture);
    const QPixmap& bannerPicture() const { return m_bannerPicture; }

    // The height T of the items' area at the latest showing; 0 before the first.
    int menuHeight() const { return m_menuHeight; }

    // Top-left corner of the items' area in the menu's own coordinates: the origin of
    // the bar and of T.
    QPoint itemOrigin() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int measureItems() const;
    void revealUpTo(int width);

    QPixmap m_bannerPicture;
    int m_menuHeight = 0;
    // The bar of the current showing: rendered once when the menu shows and copied back
    // on every paint, so a repaint of any region shows the same pixels as the first.
    QImage m_bar;
    // Unrolls the menu from left to right as it opens.
    QVariantAnimation* m_unroll;
};

} // namespace app
