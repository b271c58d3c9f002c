// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/after_first_paint.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace app {
namespace {

// Watches one widget for its first paint and then leaves.
class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch(QWidget& widget, QObject* context, std::function<void()> call)
        : QObject(&widget), m_context(context), m_call(std::move(call))
    {
        widget.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parent() && event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // Queued: the paint in progress reaches the screen before the call runs.
            if (m_context)
                QTimer::singleShot(0, m_context.data(), std::move(m_call));
            deleteLater();
        }
        return false;
    }

private:
    QPointer<QObject> m_context;
    std::function<void()> m_call;
};

} // namespace

void afterFirstPaint(QWidget& widget, QObject* context, std::function<void()> call)
{
    new FirstPaintWatch(widget, context, std::move(call));
}

} // namespace app
