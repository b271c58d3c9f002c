#pragma once

#include <QDialog>

class QComboBox;
class QLabel;

namespace records {

// "Select contact person!": the first change of selection takes the chosen contact's
// phone number into PickedNumber and hides the picker. Modeless; closing only hides it,
// and its owner destroys it.
class TForm4 : public QDialog {
    Q_OBJECT
public:
    explicit TForm4(QWidget* owner = nullptr);

private:
    void FormCreate();
    void ComboBox1Change();

    QLabel* Label1;
    QComboBox* ComboBox1;
};

} // namespace records
