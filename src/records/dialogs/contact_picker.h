// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QComboBox;
class QLabel;

namespace records {

class ContactBook;

// "Select contact person!": the first change of selection to a named contact reports that
// contact's phone number and hides the picker. Modeless; closing only hides it, and its
// owner destroys it. `book` must outlive the picker.
class ContactPicker : public QDialog {
    Q_OBJECT
public:
    explicit ContactPicker(ContactBook& book, QWidget* owner = nullptr);

signals:
    // The chosen contact's phone number, which may be empty.
    void numberChosen(const QString& phone);

private:
    void loadContacts();
    void chooseSelectedContact();

    ContactBook& m_book;
    QLabel* m_promptLabel;
    QComboBox* m_contactList;
};

} // namespace records
