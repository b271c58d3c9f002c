// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/dialogs/waiting_list.h"

#include "app/dialogs/send_later_dialog.h"
#include "app/hand_over_report.h"
#include "core/waiting_sender.h"
#include "platform/clock.h"
#include "platform/ui/look.h"
#include "platform/ui/message_box.h"
#include "platform/ui/plain_text.h"
#include "records/io_error.h"
#include "records/waiting_rules.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace app {
namespace {

using platform::named;
using records::WaitingMessage;

QString shortTime(const QDateTime& time)
{
    // Times are turned to local time and the user's short format here: 07:00 UTC reads as 8:00 in
    // a zone one hour ahead.
    return QLocale().toString(time.toLocalTime(), QLocale::ShortFormat);
}

// Within a row whose When column has the day already.
QString timeOfDay(const QDateTime& time)
{
    return QLocale().toString(time.toLocalTime().time(), QLocale::ShortFormat);
}

enum Column { WhenColumn, NumberColumn, MessageColumn, StateColumn };

void reportFailure(const core::WaitingSender& list, const platform::FileResult& result)
{
    if (result)
        platform::showErrorReport(list.errorText(*result));
}

} // namespace

WaitingList::WaitingList(core::WaitingSender& outbox, platform::Clock& clock, QWidget* owner)
    : QDialog(owner), m_outbox(outbox), m_clock(clock)
{
    setObjectName(QStringLiteral("waitingList"));
    setWindowTitle(tr("Waiting messages"));
    resize(560, 260);

    m_list = named(new QTreeWidget(this), "waitingItems");
    m_list->setAccessibleName(tr("Waiting messages"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAccessibleDescription(
        tr("One row a message: when it goes, its number, its start and its state"));
    m_list->setHeaderLabels({tr("When"), tr("Number"), tr("Message"), tr("State")});
    // The time, the number and the state are never cut; the message takes what is left and
    // shows whole in its tooltip.
    QHeaderView* header = m_list->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(MessageColumn, QHeaderView::Stretch);
    header->setMinimumSectionSize(fontMetrics().horizontalAdvance(QLatin1Char('M')) * 8);

    m_sendNow = named(new QPushButton(tr("&Send now"), this), "sendNowButton");
    m_edit = named(new QPushButton(tr("&Edit"), this), "editButton");
    m_remove = named(new QPushButton(tr("&Remove"), this), "removeButton");
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->addButton(m_sendNow, QDialogButtonBox::ActionRole);
    buttons->addButton(m_edit, QDialogButtonBox::ActionRole);
    buttons->addButton(m_remove, QDialogButtonBox::ActionRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(buttons);

    connect(m_sendNow, &QPushButton::clicked, this, &WaitingList::sendNow);
    connect(m_edit, &QPushButton::clicked, this, &WaitingList::edit);
    connect(m_remove, &QPushButton::clicked, this, &WaitingList::remove);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &WaitingList::updateButtons);
    connect(&m_outbox, &core::WaitingSender::changed, this, &WaitingList::fill);
    // The keyboard's way to Remove, as in a file manager's list.
    m_list->installEventFilter(this);
    fill();
    // Opened, the list has the keyboard and its first message is chosen, so arrows, Delete
    // and the buttons' letters work at once.
    m_list->setFocus();
    if (QTreeWidgetItem* first = m_list->topLevelItem(0))
        m_list->setCurrentItem(first);
}

QString WaitingList::stateText(const WaitingMessage& item)
{
    switch (item.state) {
    case WaitingMessage::State::Due:
        return tr("due");
    case WaitingMessage::State::Waiting:
        return tr("waiting for the portal since %1").arg(timeOfDay(item.since));
    case WaitingMessage::State::Held:
        return tr("late");
    case WaitingMessage::State::Posted:
        return tr("on its way");
    case WaitingMessage::State::Unsure:
        return tr("unsure");
    }
    return {};
}

// In the order they go: by their time.
void WaitingList::fill()
{
    const QString chosen = chosenId();
    std::vector<const WaitingMessage*> items;
    for (const auto& [id, item] : m_outbox.items())
        items.push_back(&item);
    std::stable_sort(
        items.begin(), items.end(),
        [](const WaitingMessage* a, const WaitingMessage* b) { return a->due < b->due; });
    m_list->clear();
    for (const WaitingMessage* item : items) {
        auto* row =
            new QTreeWidgetItem(m_list, {shortTime(item->due), item->number,
                                         records::messageStart(item->message), stateText(*item)});
        row->setData(0, Qt::UserRole, item->id);
        row->setToolTip(2, platform::plainToolTip(item->message));
        if (item->id == chosen)
            m_list->setCurrentItem(row);
    }
    updateButtons();
}

bool WaitingList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Delete)) {
        remove();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// The current row counts only while selected, as Qt can keep a current item after the selection is
// cleared. With none chosen the id is empty.
QString WaitingList::chosenId() const
{
    const QTreeWidgetItem* row = m_list->currentItem();
    return row && row->isSelected() ? row->data(0, Qt::UserRole).toString() : QString();
}

void WaitingList::updateButtons()
{
    const QString id = chosenId();
    const auto found = m_outbox.items().find(id);
    const bool movable =
        found != m_outbox.items().end() && found->second.state != WaitingMessage::State::Posted;
    m_sendNow->setEnabled(movable);
    m_edit->setEnabled(movable);
    m_remove->setEnabled(found != m_outbox.items().end());
}

void WaitingList::sendNow()
{
    reportFailure(m_outbox, m_outbox.sendNow(chosenId()));
}

void WaitingList::edit()
{
    const QString id = chosenId();
    const auto found = m_outbox.items().find(id);
    if (found == m_outbox.items().end())
        return;
    const WaitingMessage item = found->second;
    SendLaterDialog dialog(item.number, item.message, item.due, m_clock, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Checked as Send checks it, in the same words.
    (void)reportHandOver(m_outbox.edit(id, dialog.number(), dialog.message(), dialog.when()));
}

void WaitingList::remove()
{
    const QString id = chosenId();
    const auto found = m_outbox.items().find(id);
    if (found == m_outbox.items().end())
        return;
    // Removed, a message is gone for good: the user says so first.
    QMessageBox question(
        QMessageBox::Question, QStringLiteral("Quorvalis!"),
        tr("Remove the message to %1? It will not be sent.").arg(found->second.number),
        QMessageBox::Yes | QMessageBox::No, this);
    question.setObjectName(QStringLiteral("removeQuestion"));
    question.setTextFormat(Qt::PlainText);
    question.setDefaultButton(QMessageBox::No);
    question.button(QMessageBox::Yes)->setText(tr("Remove"));
    question.button(QMessageBox::No)->setText(tr("Keep"));
    if (question.exec() != QMessageBox::Yes)
        return;
    reportFailure(m_outbox, m_outbox.remove(id));
}

} // namespace app
