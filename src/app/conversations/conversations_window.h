// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/conversations.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace portal {
struct PortalContract;
}

namespace core {
class WaitingSender;
}

namespace app {

// "Conversations": on the left one row per person (name or number, the start and time of
// the last message), newest first, narrowed by the search box; on the right the chosen
// person's messages in time order and a reply field that hands the reply to the waiting
// list like the strip's Send. Read again from the files whenever the waiting list changes,
// so a reply's outcome shows once it is recorded. Modeless; the strip keeps one.
class ConversationsWindow : public QDialog {
    Q_OBJECT
public:
    // `contract` (the portal's) must outlive the window.
    ConversationsWindow(core::WaitingSender& outbox, const portal::PortalContract& contract,
                        QWidget* owner = nullptr);

    // Reads the history, the waiting list, the kept messages and the contact book again;
    // the chosen person stays chosen.
    void reload();
    // Chooses the person `number` belongs to (a new, empty conversation when nothing was
    // said with them yet) and puts the focus in the reply field.
    void replyTo(const QString& number);

    // A row of the thread as the window shows it: "Sent 12.03. 14:05: text".
    static QString itemText(const core::ConversationItem& item);

    QLineEdit* searchEdit() const { return m_search; }
    QListWidget* people() const { return m_people; }
    QListWidget* thread() const { return m_thread; }
    QComboBox* replyField() const { return m_reply; }
    QPushButton* sendButton() const { return m_send; }

private:
    void fillPeople();
    void showChosen();
    void send();
    const core::Conversation* chosen() const;

    core::WaitingSender& m_outbox;
    const portal::PortalContract& m_contract;
    core::ConversationBook m_book;
    // The rows of the left list, in its order.
    QList<core::Conversation> m_shown;
    // The person chosen, kept across a reload and a search; the number a reply goes to.
    QString m_person;
    QString m_replyNumber;
    bool m_reloadPending = false;

    QLineEdit* m_search = nullptr;
    QListWidget* m_people = nullptr;
    QLabel* m_title = nullptr;
    QListWidget* m_thread = nullptr;
    QComboBox* m_reply = nullptr;
    QPushButton* m_send = nullptr;
};

} // namespace app
