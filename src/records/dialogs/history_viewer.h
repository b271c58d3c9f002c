#pragma once

#include <QDialog>

class QGroupBox;
class QPlainTextEdit;
class QPushButton;

namespace records {

// "History archive": every record of rec.dat as text, built once when it is created.
// Shown modally by its owner and destroyed after; it never changes the file.
class TForm6 : public QDialog {
    Q_OBJECT
public:
    explicit TForm6(QWidget* owner = nullptr);

private:
    void FormCreate();
    void Button1Click();

    QGroupBox* GroupBox1;
    QPlainTextEdit* Memo1;
    QPushButton* Button1;
};

} // namespace records
