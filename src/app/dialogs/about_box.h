#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

namespace app {

class LinkLabel;

// The about box: product name, version, two notices, a picture and a link to the home
// page. "OK" and Enter close it, Esc does not, the title bar's close button does.
class TOKRightDlg : public QDialog {
    Q_OBJECT
public:
    explicit TOKRightDlg(QWidget* owner = nullptr);

    QFrame* Bevel1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Image2;
    LinkLabel* Label6;
    QPushButton* OKBtn;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OKBtnClick();
    void Label6MouseDown();

    QString m_homePage;
};

// "About Quorvalis!": a box of its own for each use, shown modally, gone once closed.
void showAboutBox(QWidget* owner);

} // namespace app
