// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/message_cost_label.h"

#include "platform/charset.h"
#include "platform/ui/plain_text.h"

#include <QEvent>
#include <QLineEdit>

namespace app {
namespace {

// Shows a running count at the right end of a line edit: the characters, or characters/parts where
// parts are counted. Each text change runs follow(), which takes the cost from
// portal::messageCost(), sets the count, tooltip and colour, and ends in placeInField(), which
// sizes the label and keeps the typed text clear of it. A resize of the field repeats the
// placement alone, since the count has not changed.
const QColor kPlain(80, 80, 80);
const QColor kUnicode(179, 89, 0);
const QColor kRefused(192, 0, 0);
constexpr int kGap = 3;

} // namespace

MessageCostLabel::MessageCostLabel(QLineEdit& field, const portal::PortalContract& contract)
    : QLabel(&field), m_field(field), m_contract(contract)
{
    setObjectName(QStringLiteral("messageCost"));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Smaller than the message, so that a long count leaves the text most of the field.
    QFont small = font();
    // pixelSize() is -1 for a font sized in points, so that case takes 9. A 12 pixel field gives
    // 10, and a 9 pixel one gives 8, the floor.
    small.setPixelSize(qMax(8, field.font().pixelSize() > 0 ? field.font().pixelSize() - 2 : 9));
    setFont(small);
    setCursor(Qt::ArrowCursor);
    // A label inside a line edit takes the edit's Base background and so would paint in
    // Text, which nothing here colours: the count paints in the colour set below.
    setForegroundRole(QPalette::WindowText);
    m_field.installEventFilter(this);
    connect(&m_field, &QLineEdit::textChanged, this, &MessageCostLabel::follow);
    // textChanged reports only later edits, so text already in the field is counted here.
    follow(m_field.text());
}

// Empty means nothing to refuse. Characters that cannot be carried are reported ahead of the
// length, so a message failing on both counts names only the characters.
QString MessageCostLabel::refusal(const portal::MessageCost& cost)
{
    if (!cost.outside.isEmpty())
        return tr("The portal cannot carry %1.").arg(platform::characterSample(cost.outside));
    if (cost.overLimit)
        return tr("The message has %1 characters; the portal takes at most %2.")
            .arg(cost.characters)
            .arg(cost.limit);
    return {};
}

void MessageCostLabel::follow(const QString& message)
{
    const portal::MessageCost cost = portal::messageCost(message, m_contract);
    QStringList why;
    m_warning = Warning::None;
    if (const QString refused = refusal(cost); !refused.isEmpty()) {
        why << refused;
        m_warning = Warning::Refused;
    }
    const bool unicodeCounts =
        cost.encoding == portal::MessageEncoding::Unicode && cost.partsCounted;
    if (unicodeCounts && m_contract.partLength == 0) {
        why << tr("%1 makes this a Unicode message: %2 characters a part")
                   .arg(cost.unicodeCause)
                   .arg(cost.partCapacity);
        // A refusal keeps its colour; the Unicode reason then shows only in the tooltip.
        if (m_warning == Warning::None)
            m_warning = Warning::Unicode;
    }
    if (cost.partsCounted)
        why << tr("%1 characters, %2 SMS").arg(cost.characters).arg(cost.parts);
    else
        why << tr("%1 characters").arg(cost.characters);

    setText(message.isEmpty()   ? QString()
            : cost.partsCounted ? QStringLiteral("%1/%2").arg(cost.characters).arg(cost.parts)
                                : QString::number(cost.characters));
    setToolTip(message.isEmpty() ? QString() : platform::plainToolTip(why.join(QLatin1Char('\n'))));
    QPalette look = palette();
    look.setColor(QPalette::WindowText, m_warning == Warning::Refused   ? kRefused
                                        : m_warning == Warning::Unicode ? kUnicode
                                                                        : kPlain);
    setPalette(look);
    placeInField();
}

void MessageCostLabel::placeInField()
{
    // With text 20 pixels wide in a 200 pixel field, the label is 23 wide and starts at 174; the
    // right margin of 26 ends the typed text there too. An empty count gives the whole width back.
    const int width = text().isEmpty() ? 0 : fontMetrics().horizontalAdvance(text()) + kGap;
    setGeometry(m_field.width() - width - kGap, 0, width, m_field.height());
    // The text stops where the count begins.
    QMargins margins = m_field.textMargins();
    margins.setRight(width == 0 ? 0 : width + kGap);
    m_field.setTextMargins(margins);
}

bool MessageCostLabel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_field && event->type() == QEvent::Resize)
        placeInField();
    return QLabel::eventFilter(watched, event);
}

} // namespace app
