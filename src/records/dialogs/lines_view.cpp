// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/dialogs/lines_view.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace records {
namespace {

constexpr int kMargin = 4;

// A word too long for the width is broken inside, as there is no horizontal scrolling to reach its
// end.
QTextOption wrapping()
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

// Lays `text` out in `width`; the height it takes.
int layOut(QTextLayout& layout, int width)
{
    layout.setTextOption(wrapping());
    layout.beginLayout();
    qreal height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    // Rounded up so that neighbours do not overlap, 27.2 giving 28, and at least 1 so that each
    // line moves the walk in shownLines on towards the bottom edge.
    return std::max(1, static_cast<int>(std::ceil(height)));
}

// What assistive tools read: a read-only text holding the lines on screen.
class AccessibleLines : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit AccessibleLines(LinesView* view) : QAccessibleWidget(view, QAccessible::EditableText)
    {
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // QAccessibleWidget does not offer the text interface itself, so without this answer
        // assistive tools would not find the text.
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.multiLine = true;
        return state;
    }

    void selection(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Value ? shownText() : QAccessibleWidget::text(t);
    }
    // Offsets count characters of the lines now on screen joined by newlines, so they mean other
    // text after a scroll.
    QString text(int startOffset, int endOffset) const override
    {
        return shownText().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(shownText().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        return {};
    }

private:
    QString shownText() const
    {
        return static_cast<LinesView*>(widget())->visibleLines().join(QLatin1Char('\n'));
    }
};

// Qt passes the class name from the meta-object, so the string compared here must change along
// with the class or its namespace. Null leaves other classes to their own factories.
QAccessibleInterface* accessibleLines(const QString& className, QObject* object)
{
    if (className == QLatin1String("records::LinesView") && object && object->isWidgetType())
        return new AccessibleLines(static_cast<LinesView*>(object));
    return nullptr;
}

} // namespace

LinesView::LinesView(QWidget* parent) : QAbstractScrollArea(parent)
{
    // A function-local static runs its initialiser once, so the factory is installed with the
    // first view and not again with later ones.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(accessibleLines);
        return true;
    }();
    (void)factoryInstalled;
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setCursor(Qt::IBeamCursor);
    verticalScrollBar()->setSingleStep(1);
}

void LinesView::setLines(int count, LineSource source)
{
    // The source must be in place before setLineCount, which measures the last lines through it.
    m_source = std::move(source);
    m_anchor = m_cursor = -1;
    setLineCount(count);
    verticalScrollBar()->setValue(0);
}

void LinesView::setLineCount(int count)
{
    m_count = std::max(0, count);
    m_anchor = std::min(m_anchor, m_count - 1);
    m_cursor = std::min(m_cursor, m_count - 1);
    if (m_anchor < 0 || m_cursor < 0)
        m_anchor = m_cursor = -1;
    updateScrollRange();
    viewport()->update();
}

int LinesView::firstVisibleLine() const
{
    return verticalScrollBar()->value();
}

int LinesView::textWidth() const
{
    return std::max(1, viewport()->width() - 2 * kMargin);
}

int LinesView::lineHeight(const QString& text) const
{
    QTextLayout layout(text, font());
    return layOut(layout, textWidth());
}

// Heights are measured afresh on each call, and only until the viewport is full, so the cost does
// not grow with m_count. Callers ask the source again for the text, which must be the same for the
// measured places to fit.
QList<LinesView::Shown> LinesView::shownLines() const
{
    QList<Shown> shown;
    if (!m_source)
        return shown;
    const int bottom = viewport()->height();
    int top = kMargin;
    for (int i = firstVisibleLine(); i < m_count && top < bottom; ++i) {
        const int height = lineHeight(m_source(i));
        shown.append({i, top, height});
        top += height;
    }
    return shown;
}

QStringList LinesView::visibleLines() const
{
    QStringList lines;
    for (const Shown& line : shownLines())
        lines.append(m_source(line.index));
    return lines;
}

void LinesView::scrollToLine(int index)
{
    // The scroll bar clamps the value, so a line near the end may land below the top instead of on
    // it.
    verticalScrollBar()->setValue(index);
}

QStringList LinesView::selectedLines() const
{
    QStringList lines;
    if (m_anchor < 0 || !m_source)
        return lines;
    // The cursor lies above the anchor after an upward drag. The limit counts from the upper end:
    // a choice of 1,000,000 lines from the top gives 0 to 299,999.
    const int first = std::min(m_anchor, m_cursor);
    const int last = std::min(std::max(m_anchor, m_cursor), first + kMaxCopiedLines - 1);
    for (int i = first; i <= last; ++i)
        lines.append(m_source(i));
    return lines;
}

void LinesView::selectLines(int from, int to)
{
    // With no lines the upper bound below would be -1, under the lower bound, which std::clamp
    // does not allow.
    if (m_count == 0)
        return;
    m_anchor = std::clamp(from, 0, m_count - 1);
    m_cursor = std::clamp(to, 0, m_count - 1);
    viewport()->update();
}

void LinesView::updateScrollRange()
{
    // The last line may come to the bottom edge, no further.
    const int room = viewport()->height() - 2 * kMargin;
    // Counting back from the last line reads only about a page of text, however long the list is.
    // With a room of 100 and last lines of 40 pixels each, the third makes 120 and stops the count
    // at 2, so 50 lines give a range of 0 to 48.
    int used = 0;
    int fitting = 0;
    if (m_source) {
        for (int i = m_count - 1; i >= 0; --i) {
            used += lineHeight(m_source(i));
            if (used > room)
                break;
            ++fitting;
        }
    }
    QScrollBar* bar = verticalScrollBar();
    // A last line taller than the room leaves fitting at 0; counting it as 1 keeps that line
    // reachable at the top.
    bar->setRange(0, std::max(0, m_count - std::max(1, fitting)));
    if (fitting == m_count)
        bar->setRange(0, 0);
    bar->setPageStep(std::max(1, room / std::max(1, fontMetrics().lineSpacing())));
}

void LinesView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const QPalette& look = palette();
    // The choice is drawn in the active colours whether or not the view has focus.
    const QColor highlight = look.color(QPalette::Active, QPalette::Highlight);
    const QColor highlightedText = look.color(QPalette::Active, QPalette::HighlightedText);
    const QColor text = look.color(QPalette::Text);
    const int first = std::min(m_anchor, m_cursor);
    const int last = std::max(m_anchor, m_cursor);
    for (const Shown& line : shownLines()) {
        const bool chosen = m_anchor >= 0 && line.index >= first && line.index <= last;
        if (chosen)
            painter.fillRect(QRect(0, line.top, viewport()->width(), line.height), highlight);
        painter.setPen(chosen ? highlightedText : text);
        QTextLayout layout(m_source(line.index), font());
        layOut(layout, textWidth());
        layout.draw(&painter, QPointF(kMargin, line.top));
    }
}

void LinesView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
}

// Only bottom edges are compared, so a point in the top margin gives the first visible line and
// one below the text gives the last. -1 means that no line is shown.
int LinesView::lineAtY(int y) const
{
    const QList<Shown> shown = shownLines();
    for (const Shown& line : shown) {
        if (y < line.top + line.height)
            return line.index;
    }
    return shown.isEmpty() ? -1 : shown.last().index;
}

void LinesView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    const int index = lineAtY(event->position().toPoint().y());
    if (index < 0)
        return;
    // A plain click moves both ends; Shift keeps the anchor, so the choice stretches from it to
    // the clicked line.
    if (!(event->modifiers() & Qt::ShiftModifier) || m_anchor < 0)
        m_anchor = index;
    m_cursor = index;
    viewport()->update();
}

void LinesView::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton) || m_anchor < 0)
        return;
    const int y = event->position().toPoint().y();
    QScrollBar* bar = verticalScrollBar();
    // Past an edge, each move event scrolls one line. The clamped y is looked up after that, so
    // the choice reaches the line now at that edge.
    if (y < 0)
        bar->setValue(bar->value() - 1);
    else if (y >= viewport()->height())
        bar->setValue(bar->value() + 1);
    const int index = lineAtY(std::clamp(y, 0, viewport()->height() - 1));
    if (index >= 0) {
        m_cursor = index;
        viewport()->update();
    }
}

void LinesView::keyPressEvent(QKeyEvent* event)
{
    QScrollBar* bar = verticalScrollBar();
    if (event == QKeySequence::Copy) {
        copySelection();
    } else if (event == QKeySequence::SelectAll) {
        selectLines(0, m_count - 1);
    } else if (event->key() == Qt::Key_Up) {
        bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    } else if (event->key() == Qt::Key_Down) {
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    } else if (event->key() == Qt::Key_PageUp) {
        bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    } else if (event->key() == Qt::Key_PageDown) {
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    } else if (event->key() == Qt::Key_Home) {
        bar->triggerAction(QAbstractSlider::SliderToMinimum);
    } else if (event->key() == Qt::Key_End) {
        bar->triggerAction(QAbstractSlider::SliderToMaximum);
    } else {
        QAbstractScrollArea::keyPressEvent(event);
    }
}

void LinesView::scrollContentsBy(int, int)
{
    // Wrapped lines differ in height, so a step of one line is no fixed pixel distance and the
    // whole viewport is painted again.
    viewport()->update();
}

void LinesView::copySelection() const
{
    const QStringList lines = selectedLines();
    // With nothing chosen the clipboard keeps what it had.
    if (!lines.isEmpty())
        QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
}

} // namespace records
