#pragma once

#include <QDialog>

class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace records {

// "Configure it!": adds a contact at the end of ctinfo.dat or overwrites a chosen one.
// Shown modally by its owner and destroyed after; the file stays open while it is shown.
class TForm2 : public QDialog {
    Q_OBJECT
public:
    explicit TForm2(QWidget* owner = nullptr);
    ~TForm2() override;

protected:
    // Neither button is the default or the cancel button: Esc must not close the dialog.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormCreate();
    void ComboBox3Change();
    void Button1Click();
    void Button2Click();

    QGroupBox* GroupBox1;
    QLabel* Label2;
    QLineEdit* Edit1;
    QLabel* Label4;
    QLineEdit* Edit2;
    QGroupBox* GroupBox3;
    QLabel* Label5;
    QLabel* Label6;
    QComboBox* ComboBox3;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;
};

} // namespace records
