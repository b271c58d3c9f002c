// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QDialog>

class QDateTimeEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace app {

// "Send later…": a number, a message and the date and time it goes at, with quick choices
// (in an hour, tomorrow at 8:00). The same dialog edits a waiting message. OK is possible
// only with a number and a message; a time already past means as soon as possible.
class SendLaterDialog : public QDialog {
    Q_OBJECT
public:
    // `now` is the clock's time: the quick choices count from it.
    SendLaterDialog(const QString& number, const QString& message, const QDateTime& when,
                    const QDateTime& now, QWidget* owner = nullptr);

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

private:
    void updateOk();

    QDateTime m_now;
    QLineEdit* m_numberEdit = nullptr;
    QPlainTextEdit* m_messageEdit = nullptr;
    QDateTimeEdit* m_timeEdit = nullptr;
    QPushButton* m_inAnHour = nullptr;
    QPushButton* m_tomorrow = nullptr;
    QPushButton* m_ok = nullptr;
};

} // namespace app
