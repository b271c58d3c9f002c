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

QPushButton* plainButton(const QString& caption, QWidget* parent, const char* name)
{
    auto* button = named(new QPushButton(caption, parent), name);
    // No default button: Enter presses none of them.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

} // namespace

TForm2::TForm2(QWidget* owner)
    : QDialog(owner),
      GroupBox1(named(
          new QGroupBox(
              QStringLiteral("Add Contact - Phone Number should contain the country code!"), this),
          "GroupBox1")),
      Label2(named(new QLabel(QStringLiteral("Name:"), GroupBox1), "Label2")),
      Edit1(named(new QLineEdit(GroupBox1), "Edit1")),
      Label4(
          named(new QLabel(QStringLiteral("Please enter phone code here:"), GroupBox1), "Label4")),
      Edit2(named(new QLineEdit(GroupBox1), "Edit2")),
      GroupBox3(named(new QGroupBox(QStringLiteral("Modify Contact:"), this), "GroupBox3")),
      Label5(named(new QLabel(QStringLiteral("Please select the name first, then enter the new "
                                             "info in 'Add Contact'"),
                              GroupBox3),
                   "Label5")),
      Label6(named(new QLabel(QStringLiteral("Select first:"), GroupBox3), "Label6")),
      ComboBox3(named(new QComboBox(GroupBox3), "ComboBox3")),
      Button1(plainButton(QStringLiteral("&Cancle"), this, "Button1")),
      Button2(plainButton(QStringLiteral("&Ok"), this, "Button2")),
      Button3(plainButton(QStringLiteral("&Help"), this, "Button3"))
{
    setWindowTitle(QStringLiteral("Configure it!"));
    platform::applyDialogLook(this, 310, 178, 341, 213);

    GroupBox1->setGeometry(2, 4, 329, 77);
    platform::placeLabel(Label2, 4, 29);
    Edit1->setGeometry(176, 25, 145, 21);
    platform::placeLabel(Label4, 4, 56);
    Edit2->setGeometry(176, 51, 145, 21);

    GroupBox3->setGeometry(2, 85, 329, 57);
    platform::placeLabel(Label5, 4, 15);
    platform::placeLabel(Label6, 4, 34);
    ComboBox3->setGeometry(178, 29, 143, 21);

    Button1->setGeometry(23, 152, 75, 25);
    Button2->setGeometry(128, 152, 75, 25);
    Button3->setGeometry(240, 152, 75, 25);

    setTabOrder(Edit1, Edit2);

    FormCreate();

    connect(ComboBox3, &QComboBox::currentIndexChanged, this, &TForm2::ComboBox3Change);
    connect(Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm2::Button2Click);
    // Button3 ("&Help") has no handler: it neither helps nor closes.
}

TForm2::~TForm2()
{
    // Nothing uses the contact book's handle once the editor is gone.
    ContactFile.release();
}

void TForm2::FormCreate()
{
    reportingIoErrors(
        [this] { LoadContactNames([this](const QString& name) { ComboBox3->addItem(name); }); });
    // Loading selects the first item on its own; the list starts with none selected.
    ComboBox3->setCurrentIndex(-1);
}

void TForm2::ComboBox3Change()
{
    Edit1->setText(ContactTableName(ComboBox3->currentIndex()));
}

void TForm2::Button1Click()
{
    close();
}

void TForm2::Button2Click()
{
    reportingIoErrors([this] {
        // An empty selected name counts as no selection: the record is appended.
        const int overwrite = ComboBox3->currentText().isEmpty() ? -1 : ComboBox3->currentIndex();
        SaveContact(overwrite, Edit1->text(), Edit2->text());
        accept();
    });
}

void TForm2::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace records
