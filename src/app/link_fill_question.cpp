// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/link_fill_question.h"

#include "platform/ui/look.h"
#include "platform/ui/plain_text.h"
#include "records/waiting_rules.h"

#include <QMessageBox>
#include <QPushButton>

namespace app {
namespace {

// Enough of a link's message to know it by; the whole of it may be far longer.
constexpr int kShownStart = 80;

} // namespace

LinkFillQuestion::LinkFillQuestion(QWidget& strip) : QObject(&strip), m_strip(strip) {}

QString LinkFillQuestion::questionText() const
{
    return tr("A link asks to put this into the strip:\nNumber: %1\nMessage: %2\n\nReplace what "
              "you typed?")
        .arg(m_number.isEmpty() ? tr("(none)") : m_number,
             m_message.isEmpty() ? tr("(none)") : records::messageStart(m_message, kShownStart));
}

void LinkFillQuestion::notePut(const QString& number, const QString& message)
{
    m_put = true;
    m_putNumber = number;
    m_putMessage = message;
}

bool LinkFillQuestion::putByLink(const QString& number, const QString& message) const
{
    return m_put && number == m_putNumber && message == m_putMessage;
}

void LinkFillQuestion::ask(const QString& number, const QString& message)
{
    m_number = number;
    m_message = message;
    if (m_box) {
        m_box->setText(questionText());
        m_box->raise();
        return;
    }
    m_box = platform::named(new QMessageBox(&m_strip), "linkQuestion");
    // The link's words are a web page's: shown as they are.
    platform::makePlain(*m_box);
    m_box->setAttribute(Qt::WA_DeleteOnClose);
    m_box->setIcon(QMessageBox::Question);
    m_box->setWindowTitle(tr("Quorvalis!"));
    m_box->setText(questionText());
    QPushButton* keep =
        platform::named(m_box->addButton(tr("Keep mine"), QMessageBox::RejectRole), "keepTyped");
    QPushButton* use =
        platform::named(m_box->addButton(tr("Use the link's"), QMessageBox::AcceptRole), "useLink");
    // What the user typed is kept unless they say otherwise.
    m_box->setDefaultButton(keep);
    m_box->setEscapeButton(keep);
    connect(m_box, &QMessageBox::buttonClicked, this, [this, use](QAbstractButton* clicked) {
        if (clicked == use)
            emit linkChosen(m_number, m_message);
    });
    m_box->open();
}

} // namespace app
