// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/dialogs/contact_picker.h"

#include "platform/ui/look.h"
#include "records/contact_book.h"
#include "records/dialogs/report_io_errors.h"

#include <QComboBox>
#include <QLabel>

namespace records {

ContactPicker::ContactPicker(ContactBook& book, QWidget* owner)
    : QDialog(owner), m_book(book),
      m_promptLabel(platform::named(new QLabel(tr("Select the name you want to send:"), this),
                                    "promptLabel")),
      m_contactList(platform::named(new QComboBox(this), "contactList"))
{
    setWindowTitle(tr("Select contact person!"));
    setModal(false);
    platform::applyDialogLook(this, 193, 194, 214, 97);
    platform::placeLabel(m_promptLabel, 24, 8);
    m_contactList->setGeometry(24, 32, 161, 21);
    // For assistive tools: the list is named by its prompt, and told what a choice does.
    QString prompt = m_promptLabel->text();
    if (prompt.endsWith(QLatin1Char(':')))
        prompt.chop(1);
    m_contactList->setAccessibleName(prompt);
    m_contactList->setAccessibleDescription(
        tr("Choosing a name puts the contact's number into the number box and closes this "
           "window."));

    loadContacts();

    connect(m_contactList, &QComboBox::currentIndexChanged, this,
            &ContactPicker::chooseSelectedContact);
}

void ContactPicker::loadContacts()
{
    reportingIoErrors([this] {
        m_book.loadPhones([this](const QString& name) { m_contactList->addItem(name); });
    });
    // Loading selects the first item on its own; the user's first change must decide.
    m_contactList->setCurrentIndex(-1);
}

void ContactPicker::chooseSelectedContact()
{
    if (m_contactList->currentText().isEmpty())
        return;
    emit numberChosen(m_book.phone(m_contactList->currentIndex()));
    close();
}

} // namespace records
