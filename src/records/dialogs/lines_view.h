// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractScrollArea>
#include <QList>
#include <QStringList>

#include <functional>

namespace records {

// A read-only list of text lines taken from a source only as they come into view, each
// wrapped to the width as a memo wraps it: a list of millions of lines opens as fast and
// holds as little memory as one of ten. It scrolls by whole lines. Lines are chosen whole:
// a click picks one, Shift+click or a drag extends the choice, Ctrl+A takes all, and Copy
// puts the chosen lines on the clipboard (at most kMaxCopiedLines of them). The choice
// stays visible without focus.
class LinesView : public QAbstractScrollArea {
    Q_OBJECT
public:
    using LineSource = std::function<QString(int)>;
    static constexpr int kMaxCopiedLines = 300000;

    explicit LinesView(QWidget* parent = nullptr);

    // Shows `count` lines, line i being source(i); back at the top, nothing chosen.
    void setLines(int count, LineSource source);
    // Keeps the source and the place, but shows only the first `count` lines.
    void setLineCount(int count);
    int lineCount() const { return m_count; }
    // Line `index` as the source gives it.
    QString line(int index) const { return m_source ? m_source(index) : QString(); }

    // The width a line has before it wraps, in pixels.
    int textWidth() const;

    // The first line on screen, and every line at least partly on screen.
    int firstVisibleLine() const;
    QStringList visibleLines() const;
    void scrollToLine(int index);

    // The chosen lines, in order (empty when nothing is chosen).
    QStringList selectedLines() const;
    void selectLines(int from, int to);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct Shown {
        int index;
        int top;
        int height;
    };
    // The lines that fit the viewport from the first visible one on, with their places.
    QList<Shown> shownLines() const;
    int lineHeight(const QString& text) const;
    int lineAtY(int y) const;
    void updateScrollRange();
    void copySelection() const;

    int m_count = 0;
    LineSource m_source;
    int m_anchor = -1;
    int m_cursor = -1;
};

} // namespace records
