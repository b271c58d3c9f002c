// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

namespace app {

class LinkLabel;

// The about box: product name, version, two notices, a picture and a link to the home
// page. "OK" and Enter close it, Esc does not, the title bar's close button does.
class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(QWidget* owner = nullptr);

    // The controls, for tests that work them as a person would.
    QLabel* versionLabel() const { return m_versionLabel; }
    QLabel* aerial() const { return m_aerial; }
    LinkLabel* homePageLink() const { return m_homePageLink; }
    QPushButton* okButton() const { return m_okButton; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setUpWindow();
    void createTexts();
    void createHomePageLink();
    void openHomePage();

    QString m_homePage;
    QFrame* m_bevel = nullptr;
    QLabel* m_productName = nullptr;
    QLabel* m_versionLabel = nullptr;
    QLabel* m_copyright = nullptr;
    QLabel* m_commentCaption = nullptr;
    QLabel* m_comment = nullptr;
    QLabel* m_aerial = nullptr;
    LinkLabel* m_homePageLink = nullptr;
    QPushButton* m_okButton = nullptr;
};

// "About Quorvalis!": a box of its own for each use, shown modally, gone once closed.
void showAboutBox(QWidget* owner);

} // namespace app
