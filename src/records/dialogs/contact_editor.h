// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace records {

class ContactBook;

// "Configure it!": adds a contact at the end of ctinfo.dat or overwrites a chosen one.
// Shown modally by its owner and destroyed after; the book's file stays open while it is
// shown. `book` must outlive the editor.
class ContactEditor : public QDialog {
    Q_OBJECT
public:
    explicit ContactEditor(ContactBook& book, QWidget* owner = nullptr);
    ~ContactEditor() override;

protected:
    // Neither button is the default or the cancel button: Esc must not close the dialog.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void placeControls();
    void describeControls();
    void loadContacts();
    void showSelectedName();
    void saveContact();

    ContactBook& m_book;
    QGroupBox* m_addBox;
    QLabel* m_nameLabel;
    QLineEdit* m_nameEdit;
    QLabel* m_phoneLabel;
    QLineEdit* m_phoneEdit;
    QGroupBox* m_modifyBox;
    QLabel* m_modifyHint;
    QLabel* m_selectLabel;
    QComboBox* m_contactList;
    QPushButton* m_cancelButton;
    QPushButton* m_okButton;
    QPushButton* m_helpButton;
};

} // namespace records
