#include "records/dialogs/contact_picker.h"

#include "platform/ui/look.h"
#include "records/contact_book.h"
#include "records/dialogs/report_io_errors.h"
#include "records/picked_number.h"

#include <QComboBox>
#include <QLabel>

namespace records {

TForm4::TForm4(QWidget* owner)
    : QDialog(owner),
      Label1(platform::named(new QLabel(QStringLiteral("Select the name you want to send:"), this),
                             "Label1")),
      ComboBox1(platform::named(new QComboBox(this), "ComboBox1"))
{
    setWindowTitle(QStringLiteral("Select contact person!"));
    setModal(false);
    platform::applyDialogLook(this, 193, 194, 214, 97);
    platform::placeLabel(Label1, 24, 8);
    ComboBox1->setGeometry(24, 32, 161, 21);

    FormCreate();

    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TForm4::ComboBox1Change);
}

void TForm4::FormCreate()
{
    reportingIoErrors(
        [this] { LoadContactPhones([this](const QString& name) { ComboBox1->addItem(name); }); });
    // Loading selects the first item on its own; the user's first change must decide.
    ComboBox1->setCurrentIndex(-1);
}

void TForm4::ComboBox1Change()
{
    if (ComboBox1->currentText().isEmpty())
        return;
    pickNumber(ContactTablePhone(ComboBox1->currentIndex()));
    close();
}

} // namespace records
