// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/dialogs/send_later_dialog.h"

#include "platform/clock.h"
#include "platform/ui/look.h"
#include "records/waiting_rules.h"

#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace app {

using platform::named;

namespace {

// The user picks minutes; seconds they never saw would show in the list and the notices.
QDateTime wholeMinute(const QDateTime& time)
{
    QDateTime minute = time;
    minute.setTime(QTime(time.time().hour(), time.time().minute()));
    return minute;
}

} // namespace

SendLaterDialog::SendLaterDialog(const QString& number, const QString& message,
                                 const QDateTime& when, const platform::Clock& clock,
                                 QWidget* owner)
    : QDialog(owner), m_clock(clock)
{
    setObjectName(QStringLiteral("sendLaterDialog"));
    setWindowTitle(tr("Send later"));
    setModal(true);

    m_numberEdit = named(new QLineEdit(number, this), "sendLaterNumber");
    m_numberEdit->setAccessibleName(tr("Phone number"));
    m_messageEdit = named(new QPlainTextEdit(message, this), "sendLaterMessage");
    m_messageEdit->setAccessibleName(tr("Message"));
    m_messageEdit->setTabChangesFocus(true);
    m_messageEdit->setFixedHeight(m_messageEdit->fontMetrics().lineSpacing() * 4 + 12);
    m_timeEdit = named(new QDateTimeEdit(wholeMinute(when.toLocalTime()), this), "sendLaterTime");
    m_timeEdit->setAccessibleName(tr("Date and time"));
    m_timeEdit->setCalendarPopup(true);
    m_timeEdit->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm"));

    m_inAnHour = named(new QPushButton(tr("In an hour"), this), "inAnHourButton");
    m_inAnHour->setAutoDefault(false);
    m_tomorrow = named(new QPushButton(tr("Tomorrow at 8:00"), this), "tomorrowButton");
    m_tomorrow->setAutoDefault(false);
    connect(m_inAnHour, &QPushButton::clicked, this, [this] {
        m_timeEdit->setDateTime(wholeMinute(m_clock.now().toLocalTime().addSecs(3600)));
    });
    connect(m_tomorrow, &QPushButton::clicked, this, [this] {
        m_timeEdit->setDateTime(
            QDateTime(m_clock.now().toLocalTime().date().addDays(1), QTime(8, 0)));
    });
    m_pastHint = named(new QLabel(tr("That time is in the past."), this), "sendLaterPastHint");
    m_pastHint->hide();
    auto* quick = new QHBoxLayout;
    quick->addWidget(m_inAnHour);
    quick->addWidget(m_tomorrow);
    quick->addStretch();

    auto* form = new QFormLayout;
    form->addRow(tr("Number:"), m_numberEdit);
    form->addRow(tr("Message:"), m_messageEdit);
    form->addRow(tr("Send at:"), m_timeEdit);
    form->addRow(QString(), quick);
    form->addRow(QString(), m_pastHint);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = named(buttons->button(QDialogButtonBox::Ok), "sendLaterOk");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    connect(m_numberEdit, &QLineEdit::textChanged, this, &SendLaterDialog::updateOk);
    connect(m_messageEdit, &QPlainTextEdit::textChanged, this, &SendLaterDialog::updateOk);
    connect(m_timeEdit, &QDateTimeEdit::dateTimeChanged, this, &SendLaterDialog::updateOk);
    updateOk();
    m_timeEdit->setFocus();
}

QString SendLaterDialog::number() const
{
    // Trimmed here, so updateOk() treats a number of nothing but spaces as empty.
    return m_numberEdit->text().trimmed();
}

QString SendLaterDialog::message() const
{
    return m_messageEdit->toPlainText();
}

QDateTime SendLaterDialog::when() const
{
    return wholeMinute(m_timeEdit->dateTime());
}

void SendLaterDialog::updateOk()
{
    const bool past = records::sendTimeIsPast(when(), m_clock.now());
    m_pastHint->setVisible(past);
    m_ok->setEnabled(!number().isEmpty() && !message().isEmpty() && !past);
}

void SendLaterDialog::accept()
{
    updateOk();
    if (!m_pastHint->isVisibleTo(this))
        QDialog::accept();
}

} // namespace app
