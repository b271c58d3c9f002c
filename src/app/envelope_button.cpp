// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/envelope_button.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace app {
namespace {

class EnvelopeAccessible : public QAccessibleWidget {
public:
    // The Button role makes assistive tools announce a button where a plain label would be static
    // text.
    explicit EnvelopeAccessible(EnvelopeButton* envelope)
        : QAccessibleWidget(envelope, QAccessible::Button), m_envelope(envelope)
    {
    }

    QStringList actionNames() const override
    {
        return QStringList{pressAction()} << QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override
    {
        // The pointer clears itself when the widget is destroyed, so a late press emits nothing
        // and goes to the base class.
        if (name == pressAction() && m_envelope)
            emit m_envelope->pressed();
        else
            QAccessibleWidget::doAction(name);
    }

private:
    QPointer<EnvelopeButton> m_envelope;
};

// Qt asks its factories about objects of other classes too; null leaves those to the next factory.
QAccessibleInterface* envelopeInterface(const QString&, QObject* object)
{
    if (auto* envelope = qobject_cast<EnvelopeButton*>(object))
        return new EnvelopeAccessible(envelope);
    return nullptr;
}

} // namespace

EnvelopeButton::EnvelopeButton(QWidget* parent) : QLabel(parent)
{
    // The factory serves the whole program, so the static's initializer installs it once, with the
    // first button made.
    static const bool installed = [] {
        QAccessible::installFactory(envelopeInterface);
        return true;
    }();
    (void)installed;
    // Tab only: a mouse click does not move the focus here from the box being typed in.
    setFocusPolicy(Qt::TabFocus);
}

void EnvelopeButton::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Enter:
    case Qt::Key_Return:
        event->accept();
        emit pressed();
        return;
    default:
        QLabel::keyPressEvent(event);
    }
}

void EnvelopeButton::paintEvent(QPaintEvent* event)
{
    // The picture is drawn first, so that the focus frame lies on top of it.
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    // The keyboard's place shows as the style's focus frame around the picture.
    QPainter painter(this);
    QStyleOptionFocusRect frame;
    frame.initFrom(this);
    frame.backgroundColor = palette().color(QPalette::Window);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
}

} // namespace app
