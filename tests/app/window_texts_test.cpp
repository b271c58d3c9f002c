// The windows in German hold their texts: no caption, label or status text is cut off by
// the fixed layout. Accessibility cannot read a label's drawn extent, so the texts are
// measured here, with the fonts the controls draw them in.
#include "shell_support.h"

#include "app/dialogs/about_box.h"
#include "app/dialogs/login_dialog.h"
#include "app/main_strip.h"
#include "app/popup_menu.h"
#include "app/translations.h"
#include "app/tray_presence.h"
#include "platform/key_dir_fixture.h"
#include "records/contact_book.h"
#include "records/dialogs/contact_editor.h"
#include "records/dialogs/contact_picker.h"
#include "records/dialogs/history_viewer.h"
#include "records/history_file.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTranslator>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Room a push or tool button leaves around its caption: a two-pixel frame on each side.
constexpr int kButtonFrame = 2;

QString plain(QString text)
{
    return text.remove(QLatin1Char('&'));
}

// "object: text (needs n, has m)" for every control of `root` whose text does not fit.
QStringList cutTexts(const QWidget& root)
{
    QStringList cut;
    const auto check = [&cut](const QWidget& control, const QString& text, int need, int have) {
        if (need > have)
            cut << QStringLiteral("%1: %2 (needs %3, has %4)")
                       .arg(control.objectName(), text)
                       .arg(need)
                       .arg(have);
    };
    for (const QLabel* label : root.findChildren<QLabel*>()) {
        if (label->text().isEmpty() || label->wordWrap())
            continue;
        check(*label, label->text(), label->fontMetrics().horizontalAdvance(plain(label->text())),
              label->contentsRect().width() - 2 * label->margin());
    }
    for (const QAbstractButton* button : root.findChildren<QAbstractButton*>()) {
        if (button->text().isEmpty())
            continue;
        if (qobject_cast<const QCheckBox*>(button) != nullptr) {
            check(*button, button->text(), button->sizeHint().width(), button->width());
            continue;
        }
        check(*button, button->text(),
              button->fontMetrics().horizontalAdvance(plain(button->text())) + 2 * kButtonFrame,
              button->width());
    }
    for (const QGroupBox* group : root.findChildren<QGroupBox*>())
        check(*group, group->title(), group->fontMetrics().horizontalAdvance(plain(group->title())),
              group->width());
    return cut;
}

// The texts the connection shows in the strip's status bar, as the strip gets them.
QList<QPair<QString, QString>> statusTexts()
{
    const auto tr = [](const char* text) {
        return QCoreApplication::translate("portal::Connection", text);
    };
    return {
        {tr("Status: Connected!"), tr("Instruction: Push the button to send....")},
        {tr("Status: Send OK!"), tr("Instruction: You may send another message now!")},
        {tr("Status: Connecting......"),
         tr("Instruction: Enter the number and content and wait until connected!")},
        {tr("Status: Disconnected"), tr("Instruction: Enter the email and password and connect!")},
        {tr("Status: Connect failed!"),
         tr("Instruction: Check the email and password, then Connect again!")},
        {tr("Status: Connect failed!"), tr("Instruction: Try connect again please! : )")},
        {tr("Status: Connecting....."),
         tr("Instruction: Enter the number and content and wait until connected!")},
        {tr("Status: Sending......."), tr("Instruction: Have a rest until it is ok.......")},
        {tr("Status: Gettng!"), tr("Instruction: Wait until you can see the messages....")},
        {tr("Status: Tracking!"), tr("Instruction: Wait until you see the messages status....")},
    };
}

class GermanTextsTest : public PrivateHomeTest {
protected:
    void SetUp() override
    {
        PrivateHomeTest::SetUp();
        app::TrayPresence::setProbe([] { return true; });
        // The program's German and Qt's own, as a German desktop gets them at start.
        if (qApp->findChildren<QTranslator*>().isEmpty()) {
            ASSERT_TRUE(
                app::installTranslations(*qApp, QLocale(QLocale::German, QLocale::Germany)));
        }
    }

    void TearDown() override
    {
        app::TrayPresence::setProbe({});
        PrivateHomeTest::TearDown();
    }

    Recorder recorder;
    RecordingBrowser browser;
};

TEST_F(GermanTextsTest, TheStripHoldsItsTextsAndEveryStatus)
{
    whenModalOpens<app::LoginDialog>(
        [](app::LoginDialog& login) { QTest::mouseClick(login.cancelButton(), Qt::LeftButton); });
    app::MainStrip strip(browser);
    strip.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip));
    EXPECT_EQ(strip.numberEdit()->text(), QStringLiteral("Nummer eingeben"));
    EXPECT_EQ(cutTexts(strip).join(QStringLiteral("; ")).toStdString(), "");
    const QLineEdit* number = strip.numberEdit();
    EXPECT_LE(number->fontMetrics().horizontalAdvance(number->text()),
              number->contentsRect().width() - 4)
        << number->text().toStdString();

    for (const auto& [status, instruction] : statusTexts()) {
        strip.setStatus(status, instruction);
        EXPECT_EQ(cutTexts(strip).join(QStringLiteral("; ")).toStdString(), "");
    }
    strip.openMailboxArea();
    EXPECT_EQ(cutTexts(strip).join(QStringLiteral("; ")).toStdString(), "");
}

TEST_F(GermanTextsTest, TheDialogsHoldTheirTexts)
{
    records::ContactBook book;
    records::HistoryFile history;
    const std::unique_ptr<QWidget> windows[] = {
        std::make_unique<app::LoginDialog>(),
        std::make_unique<app::AboutBox>(),
        std::make_unique<records::ContactEditor>(book),
        std::make_unique<records::ContactPicker>(book),
        std::make_unique<records::HistoryViewer>(history),
    };
    for (const auto& window : windows)
        EXPECT_EQ(cutTexts(*window).join(QStringLiteral("; ")).toStdString(), "")
            << window->objectName().toStdString();
}

} // namespace
