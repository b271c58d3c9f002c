// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/dialogs/contact_editor.h"

#include "platform/ui/look.h"
#include "records/contact_book.h"
#include "records/dialogs/report_io_errors.h"

#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace records {
namespace {

using platform::named;

// A push button inside a QDialog starts out auto-default, and Enter in a line edit would then
// click one of them. Clearing both properties keeps Enter in the name or phone box from saving or
// closing.
QPushButton* plainButton(const QString& caption, QWidget* parent, const char* name)
{
    auto* button = named(new QPushButton(caption, parent), name);
    // No default button: Enter presses none of them.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

} // namespace

// The group boxes are parents of the controls placed in them, so they have to be initialized
// before those controls. The book is held by reference and must outlive the editor, whose
// destructor still uses it.
ContactEditor::ContactEditor(ContactBook& book, QWidget* owner)
    : QDialog(owner), m_book(book),
      m_addBox(named(
          new QGroupBox(tr("Add Contact - Phone Number should contain the country code!"), this),
          "addBox")),
      m_nameLabel(named(new QLabel(tr("Name:"), m_addBox), "nameLabel")),
      m_nameEdit(named(new QLineEdit(m_addBox), "nameEdit")),
      m_phoneLabel(named(new QLabel(tr("Please enter phone code here:"), m_addBox), "phoneLabel")),
      m_phoneEdit(named(new QLineEdit(m_addBox), "phoneEdit")),
      m_modifyBox(named(new QGroupBox(tr("Modify Contact:"), this), "modifyBox")),
      m_modifyHint(named(new QLabel(tr("Please select the name first, then enter the "
                                       "new info in 'Add Contact'"),
                                    m_modifyBox),
                         "modifyHint")),
      m_selectLabel(named(new QLabel(tr("Select first:"), m_modifyBox), "selectLabel")),
      m_contactList(named(new QComboBox(m_modifyBox), "contactList")),
      m_cancelButton(plainButton(tr("&Cancle"), this, "cancelButton")),
      m_okButton(plainButton(tr("&Ok"), this, "okButton")),
      m_helpButton(plainButton(tr("&Help"), this, "helpButton"))
{
    setWindowTitle(tr("Configure it!"));
    placeControls();
    describeControls();

    // Loaded before the signals are connected: filling the list moves its current index to 0 and
    // then back to -1, and each change would otherwise run showSelectedName().
    loadContacts();

    connect(m_contactList, &QComboBox::currentIndexChanged, this, &ContactEditor::showSelectedName);
    connect(m_cancelButton, &QPushButton::clicked, this, &ContactEditor::close);
    connect(m_okButton, &QPushButton::clicked, this, &ContactEditor::saveContact);
    // The help button has no handler: it neither helps nor closes.
}

// loadNames() leaves the book's file open for a save, so when the dialog is cancelled this is
// where it gets closed.
ContactEditor::~ContactEditor()
{
    // Nothing uses the contact book's handle once the editor is gone.
    m_book.release();
}

// Positions inside a group box count from that box's corner: the name box at (176, 25) sits at
// (178, 29) in the dialog. Both edits and the list end at x = 321 of their box (176 + 145, 178 +
// 143).
void ContactEditor::placeControls()
{
    platform::applyDialogLook(this, 310, 178, 341, 213);

    m_addBox->setGeometry(2, 4, 329, 77);
    platform::placeLabel(m_nameLabel, 4, 29);
    m_nameEdit->setGeometry(176, 25, 145, 21);
    platform::placeLabel(m_phoneLabel, 4, 56);
    m_phoneEdit->setGeometry(176, 51, 145, 21);

    m_modifyBox->setGeometry(2, 85, 329, 57);
    platform::placeLabel(m_modifyHint, 4, 15);
    platform::placeLabel(m_selectLabel, 4, 34);
    m_contactList->setGeometry(178, 29, 143, 21);

    m_cancelButton->setGeometry(23, 152, 75, 25);
    m_okButton->setGeometry(128, 152, 75, 25);
    m_helpButton->setGeometry(240, 152, 75, 25);

    setTabOrder(m_nameEdit, m_phoneEdit);
}

void ContactEditor::describeControls()
{
    // For assistive tools: the boxes are named by the labels beside them, without the
    // colon, and what is not plain from a control's look is told in its description.
    const auto labelled = [](const QLabel* label) {
        QString name = label->text();
        // "Select first:" becomes "Select first"; a translation without a colon is kept whole.
        if (name.endsWith(QLatin1Char(':')))
            name.chop(1);
        return name;
    };
    m_nameEdit->setAccessibleName(labelled(m_nameLabel));
    m_nameEdit->setAccessibleDescription(tr("The contact's name; 20 characters are kept."));
    m_phoneEdit->setAccessibleName(labelled(m_phoneLabel));
    m_phoneEdit->setAccessibleDescription(tr("The contact's phone number, with the country code."));
    m_contactList->setAccessibleName(labelled(m_selectLabel));
    m_contactList->setAccessibleDescription(
        tr("Choose a contact to change: its name goes into the Name box, and Ok writes over "
           "it. With none chosen, Ok adds a new contact."));
    m_cancelButton->setAccessibleDescription(tr("Closes the dialog; nothing is saved."));
    m_okButton->setAccessibleDescription(tr("Saves the contact and closes the dialog."));
    m_helpButton->setAccessibleDescription(tr("Offers no help."));
}

void ContactEditor::loadContacts()
{
    reportingIoErrors([this] {
        // Items are added in file order, empty and repeated names included, so a list index is
        // also the record number and the table index. Sorting or filtering the list would make a
        // save overwrite the wrong contact.
        m_book.loadNames([this](const QString& name) { m_contactList->addItem(name); });
    });
    // Loading selects the first item on its own; the list starts with none selected.
    m_contactList->setCurrentIndex(-1);
}

void ContactEditor::showSelectedName()
{
    // Index -1 lies outside the table and yields an empty text, which clears the box. The phone
    // box is left alone, as loadNames() fills only the Name halves.
    m_nameEdit->setText(m_book.name(m_contactList->currentIndex()));
}

void ContactEditor::saveContact()
{
    reportingIoErrors([this] {
        // An empty selected name counts as no selection: the record is appended.
        const int overwrite =
            m_contactList->currentText().isEmpty() ? -1 : m_contactList->currentIndex();
        // With the third contact selected, overwrite is 2 and the record at byte 84 (2 * 42) is
        // replaced, phone included, even if that box is empty. An IoError skips accept(), so a
        // failed save does not count as accepted.
        m_book.save(overwrite, m_nameEdit->text(), m_phoneEdit->text());
        accept();
    });
}

void ContactEditor::keyPressEvent(QKeyEvent* event)
{
    // QDialog would reject the dialog on Escape; accepting the event here without passing it on
    // keeps the dialog open.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace records
