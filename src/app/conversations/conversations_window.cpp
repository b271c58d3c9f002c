// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/conversations/conversations_window.h"

#include "app/hand_over_report.h"
#include "app/message_cost_label.h"
#include "app/template_list.h"
#include "core/waiting_sender.h"
#include "platform/ui/look.h"
#include "platform/ui/message_box.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

namespace app {
namespace {

using platform::named;
using Kind = core::ConversationItem::Kind;

// Shows the stored conversations in two panes and hands replies to the waiting list. reload()
// reads the book and calls fillPeople(), which puts the conversations matching the search text
// into m_shown, rebuilds the left list and ends in showChosen(); that fills the thread and
// switches the reply controls on or off. The choice is kept as m_person, not as a row number, so
// it survives a rebuild in which rows move. send() refills nothing itself: the outbox's changed
// signal leads to the next reload().
constexpr int kPersonRole = Qt::UserRole;
// The start of a message a row of the left list shows.
constexpr int kStartOfText = 40;

// An invalid time gives an empty text, which itemText() tests for to leave the time out.
QString when(const QDateTime& time)
{
    return time.isValid() ? QLocale().toString(time.toLocalTime(), QLocale::ShortFormat)
                          : QString();
}

// What came from outside is shown as one line of plain text: a line break or a control
// character in it must not make rows of its own.
QString oneLine(const QString& text)
{
    QString line;
    line.reserve(text.size());
    // Each control character or white space becomes a blank, and simplified() then trims the ends
    // and folds the runs: "a", CR, LF, tab, "b" comes out as "a b".
    for (const QChar c : text)
        line += (c.category() == QChar::Other_Control || c.isSpace()) ? QLatin1Char(' ') : c;
    return line.simplified();
}

QString startOf(const QString& text)
{
    // The length is measured after the folding, so blanks that vanish do not count. A line of 41
    // characters keeps its first 39 and gains the ellipsis, 40 in all; one of exactly 40 stays
    // whole.
    const QString line = oneLine(text);
    return line.size() > kStartOfText ? line.left(kStartOfText - 1) + QChar(0x2026) : line;
}

} // namespace

ConversationsWindow::ConversationsWindow(core::WaitingSender& outbox,
                                         const portal::PortalContract& contract, QWidget* owner)
    : QDialog(owner), m_outbox(outbox), m_contract(contract), m_book(contract)
{
    setObjectName(QStringLiteral("conversationsWindow"));
    setWindowTitle(tr("Conversations"));
    resize(720, 420);

    m_search = named(new QLineEdit(this), "conversationSearch");
    m_search->setPlaceholderText(tr("Search names, numbers and messages"));
    m_search->setAccessibleName(tr("Search conversations"));
    m_search->setClearButtonEnabled(true);

    m_people = named(new QListWidget(this), "conversationPeople");
    m_people->setAccessibleName(tr("Conversations"));
    m_people->setAccessibleDescription(tr("One row per person, the newest first"));

    m_title = named(new QLabel(this), "conversationTitle");
    // Names and numbers end up in this label; without the plain format QLabel would guess, and
    // could read a name holding tags as rich text.
    m_title->setTextFormat(Qt::PlainText);

    m_thread = named(new QListWidget(this), "conversationThread");
    m_thread->setAccessibleName(tr("Messages of the conversation"));
    m_thread->setWordWrap(true);
    m_thread->setSelectionMode(QAbstractItemView::SingleSelection);

    m_reply = named(new QComboBox(this), "replyField");
    m_reply->setEditable(true);
    // Enter in an editable combo box would otherwise add the typed reply to the list of templates.
    m_reply->setInsertPolicy(QComboBox::NoInsert);
    m_reply->setAccessibleName(tr("Reply"));
    m_reply->lineEdit()->setAccessibleName(tr("Reply"));
    m_reply->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    named(new MessageCostLabel(*m_reply->lineEdit(), m_contract), "replyCost");
    // The strip's two built-in phrases, in the strip's words.
    named(new TemplateList(*m_reply,
                           {QCoreApplication::translate("app::MainStrip", "How are you doing?"),
                            QCoreApplication::translate("app::MainStrip", "Are you at home?")}),
          "replyTemplates");

    m_send = named(new QPushButton(tr("&Send"), this), "replySend");
    m_send->setAccessibleName(tr("Send the reply"));
    // A push button in a dialog is auto-default: Enter in the search box would then press Send
    // too, and Enter in the reply field would reach send() by two ways.
    m_send->setAutoDefault(false);

    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(m_search);
    leftLayout->addWidget(m_people);

    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(m_title);
    rightLayout->addWidget(m_thread);
    auto* replyRow = new QHBoxLayout;
    replyRow->addWidget(m_reply);
    replyRow->addWidget(m_send);
    rightLayout->addLayout(replyRow);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(left);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter);

    // The order Tab takes: find, choose, read, write, send.
    setTabOrder(m_search, m_people);
    setTabOrder(m_people, m_thread);
    setTabOrder(m_thread, m_reply);
    setTabOrder(m_reply, m_send);

    connect(m_search, &QLineEdit::textChanged, this, &ConversationsWindow::fillPeople);
    connect(m_people, &QListWidget::currentRowChanged, this, [this](int row) {
        // The row is -1 when nothing is current; the person then stays as it was. A row picked by
        // the user ends a replyTo() request, so its number is dropped. fillPeople() blocks this
        // signal, which keeps a rebuild from doing the same.
        if (row >= 0 && row < m_shown.size()) {
            m_person = m_shown.at(row).person;
            m_replyNumber.clear();
        }
        showChosen();
    });
    // Enter in the search box goes to the list it narrowed.
    connect(m_search, &QLineEdit::returnPressed, this, [this] {
        if (m_people->count() > 0) {
            // A row already chosen is left alone; otherwise the first match is made current, which
            // chooses its person through currentRowChanged.
            if (m_people->currentRow() < 0)
                m_people->setCurrentRow(0);
            m_people->setFocus(Qt::OtherFocusReason);
        }
    });
    connect(m_reply->lineEdit(), &QLineEdit::returnPressed, this, &ConversationsWindow::send);
    connect(m_send, &QPushButton::clicked, this, &ConversationsWindow::send);
    // A reply handed over, sent, failed or held: the files say so now. Many changes in a
    // row make one reading.
    connect(&m_outbox, &core::WaitingSender::changed, this, [this] {
        // Three changes before the event loop runs again start one timer: the first sets the flag,
        // the other two return here.
        if (m_reloadPending)
            return;
        m_reloadPending = true;
        QTimer::singleShot(0, this, [this] {
            // Cleared before the reading, so a change signalled while reload() runs, perhaps with
            // its error report open, asks for another one. A hidden window skips the reading and
            // keeps its old rows until reload() is called.
            m_reloadPending = false;
            if (isVisible())
                reload();
        });
    });

    // Last, because it ends in showChosen(), which uses the title, the thread, the reply field and
    // the button.
    reload();
}

QString ConversationsWindow::itemText(const core::ConversationItem& item)
{
    QString kind;
    switch (item.kind) {
    case Kind::Sent:
        kind = tr("Sent");
        break;
    case Kind::Failed:
        kind = tr("Not sent");
        break;
    case Kind::Unsure:
        kind = tr("Unsure");
        break;
    case Kind::Waiting:
        kind = tr("Waiting");
        break;
    case Kind::Received:
        kind = tr("Received");
        break;
    }
    const QString time = when(item.time);
    // With no valid time the head is the kind alone, as in "Waiting: text".
    const QString head = time.isEmpty() ? kind : kind + QLatin1Char(' ') + time;
    return head + QStringLiteral(": ") + item.text;
}

void ConversationsWindow::reload()
{
    core::ConversationProblems problems;
    m_book = core::loadConversations(m_contract, problems);
    // The lists are filled before the problems are told, so whatever could be read is on view even
    // when some of it failed.
    fillPeople();
    if (!problems.problems.isEmpty())
        platform::showErrorReport(problems.problems.join(QLatin1Char('\n')));
}

void ConversationsWindow::replyTo(const QString& number)
{
    // Person and number are both set before the list is filled, since showChosen() decides by them
    // whether a reply is possible. Clearing an already empty search box emits no textChanged,
    // hence the direct call in the other branch.
    m_person = m_book.personOf(number);
    m_replyNumber = number;
    if (!m_search->text().isEmpty())
        m_search->clear(); // fills the list again
    else
        fillPeople();
    m_reply->setFocus(Qt::OtherFocusReason);
}

void ConversationsWindow::fillPeople()
{
    m_shown = m_book.search(m_search->text());
    // clear() and setCurrentRow() would otherwise emit currentRowChanged, whose handler overwrites
    // m_person and drops m_replyNumber in the middle of the rebuild. The blocker is why
    // showChosen() has to be called by hand at the end.
    const QSignalBlocker quiet(m_people);
    m_people->clear();
    int chosenRow = -1;
    for (const core::Conversation& conversation : m_shown) {
        const core::ConversationItem* last =
            conversation.items.isEmpty() ? nullptr : &conversation.items.constLast();
        const QString title = oneLine(conversation.title());
        QString row = title;
        if (last != nullptr)
            row += QLatin1Char('\n') + startOf(last->text) + QStringLiteral("  ") +
                   when(conversation.lastTime());
        auto* item = new QListWidgetItem(row, m_people);
        item->setData(kPersonRole, conversation.person);
        // The item took its text above, so changing `row` here leaves the visible line break in
        // place; a screen reader gets title and message joined by a comma.
        item->setData(Qt::AccessibleTextRole, row.replace(QLatin1Char('\n'), QStringLiteral(", ")));
        if (conversation.person == m_person)
            chosenRow = m_people->count() - 1;
    }
    // Stays -1 when the search hides the chosen person: no row is marked, but m_person is kept,
    // and a wider search marks it again.
    m_people->setCurrentRow(chosenRow);
    showChosen();
}

const core::Conversation* ConversationsWindow::chosen() const
{
    // The pointer leads into m_shown and is good only until fillPeople() assigns that list anew.
    for (const core::Conversation& conversation : m_shown) {
        if (conversation.person == m_person)
            return &conversation;
    }
    return nullptr;
}

void ConversationsWindow::showChosen()
{
    m_thread->clear();
    const core::Conversation* conversation = chosen();
    if (conversation == nullptr) {
        // A person nothing was said with yet (a reply to a message the program did not
        // keep): the reply goes to the number it was asked for.
        const bool newPerson = !m_replyNumber.isEmpty() && !m_person.isEmpty();
        m_title->setText(newPerson ? oneLine(m_replyNumber) : tr("Choose a conversation"));
        m_reply->setEnabled(newPerson);
        m_send->setEnabled(newPerson);
        return;
    }
    // The name "Anna" with the numbers 1 and 2 gives "Anna (1, 2)". Both values go into one arg()
    // call, so a "%2" inside a name is not taken for a placeholder.
    m_title->setText(conversation->numbers.size() > 0 && !conversation->name.isEmpty()
                         ? QStringLiteral("%1 (%2)").arg(
                               oneLine(conversation->name),
                               oneLine(conversation->numbers.join(QStringLiteral(", "))))
                         : oneLine(conversation->title()));
    for (const core::ConversationItem& item : conversation->items) {
        auto* row = new QListWidgetItem(itemText(item), m_thread);
        if (item.kind == Kind::Received)
            row->setTextAlignment(Qt::AlignLeft);
        else
            row->setTextAlignment(Qt::AlignRight);
    }
    if (m_thread->count() > 0)
        m_thread->scrollToBottom();
    m_reply->setEnabled(true);
    m_send->setEnabled(true);
}

void ConversationsWindow::send()
{
    // The number asked for by replyTo() counts only while the person has no conversation in
    // m_shown; otherwise the last item's number replaces it, or the first known number when there
    // are no items.
    QString number = m_replyNumber;
    if (const core::Conversation* conversation = chosen()) {
        // The form the person last wrote from (or was last written to) is theirs.
        number = conversation->items.isEmpty() ? conversation->numbers.value(0)
                                               : conversation->items.constLast().number;
    }
    if (number.isEmpty())
        return;
    const QString message = m_reply->currentText();
    // Checked, then on disk, then posted: the reply leaves the field only once it is kept.
    if (!reportHandOver(
            m_outbox.handOver(number, message, {}, records::WaitingMessage::Origin::Strip)))
        return;
    m_reply->setEditText(QString());
    m_replyNumber.clear();
    // The number is looked up again so that the next rebuild finds the conversation this reply
    // belongs to, also when it is the first with that person.
    m_person = m_book.personOf(number);
}

} // namespace app
