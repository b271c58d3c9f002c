// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/waiting_message.h"

#include <QDialog>

class QPushButton;
class QTreeWidget;

namespace platform {
class Clock;
}

namespace core {
class WaitingSender;
}

namespace app {

// "Waiting messages": every message of the waiting outbox (when, number, the start of the
// message, its state), kept up to date while it is open, with Send now, Edit and Remove
// for the one chosen. Modeless; the strip keeps one.
class WaitingList : public QDialog {
    Q_OBJECT
public:
    WaitingList(core::WaitingSender& outbox, platform::Clock& clock, QWidget* owner = nullptr);

    // The state as the list shows it: "due at …", "waiting for the portal since …",
    // "late", "unsure", "on its way".
    static QString stateText(const records::WaitingMessage& item);

    QTreeWidget* list() const { return m_list; }
    QPushButton* sendNowButton() const { return m_sendNow; }
    QPushButton* editButton() const { return m_edit; }
    QPushButton* removeButton() const { return m_remove; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fill();
    QString chosenId() const;
    void updateButtons();
    void sendNow();
    void edit();
    void remove();

    core::WaitingSender& m_outbox;
    platform::Clock& m_clock;
    QTreeWidget* m_list = nullptr;
    QPushButton* m_sendNow = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_remove = nullptr;
};

} // namespace app
