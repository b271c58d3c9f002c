// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QDialog>

class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace platform {
class Clock;
}

namespace app {

// "Send later…": a number, a message and the date and time it goes at, with quick choices
// (in an hour, tomorrow at 8:00). The same dialog edits a waiting message. OK is possible
// only with a number, a message and a time not past (a minute's grace): a message for a
// time gone by would go at once, though it was meant for later.
class SendLaterDialog : public QDialog {
    Q_OBJECT
public:
    // The quick choices and the test for the past ask `clock`, which must outlive the
    // dialog.
    SendLaterDialog(const QString& number, const QString& message, const QDateTime& when,
                    const platform::Clock& clock, QWidget* owner = nullptr);

    QString number() const;
    QString message() const;
    QDateTime when() const;

    // The controls, for tests that work them as a person would.
    QLineEdit* numberEdit() const { return m_numberEdit; }
    QPlainTextEdit* messageEdit() const { return m_messageEdit; }
    QDateTimeEdit* timeEdit() const { return m_timeEdit; }
    QPushButton* inAnHourButton() const { return m_inAnHour; }
    QPushButton* tomorrowButton() const { return m_tomorrow; }
    QPushButton* okButton() const { return m_ok; }

    // OK, unless the time has passed while the dialog was open.
    void accept() override;

private:
    void updateOk();

    const platform::Clock& m_clock;
    QLabel* m_pastHint = nullptr;
    QLineEdit* m_numberEdit = nullptr;
    QPlainTextEdit* m_messageEdit = nullptr;
    QDateTimeEdit* m_timeEdit = nullptr;
    QPushButton* m_inAnHour = nullptr;
    QPushButton* m_tomorrow = nullptr;
    QPushButton* m_ok = nullptr;
};

} // namespace app
