// The windows in German hold their texts: no caption, label or status text is cut off by
// the fixed layout. Accessibility cannot read a label's drawn extent, so the texts are
// measured here, with the fonts the controls draw them in.
#include "shell_support.h"
#include "strip_home_test.h"

#include "app/dialogs/about_box.h"
#include "app/dialogs/login_dialog.h"
#include "app/main_strip.h"
#include "app/popup_menu.h"
#include "app/translations.h"
#include "app/tray_presence.h"
#include "platform/key_dir_fixture.h"
#include "platform/ui/font_substitutes.h"
#include "records/contact_book.h"
#include "records/dialogs/contact_editor.h"
#include "records/dialogs/contact_picker.h"
#include "records/dialogs/history_viewer.h"
#include "records/history_file.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTranslator>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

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

// The German status and instruction texts of the connection, from the translation itself:
// {status texts, instruction texts}. An instruction that is only its prefix (a reason from
// the portal follows) is left out.
std::pair<QStringList, QStringList> germanStatusTexts()
{
    QFile file(QStringLiteral(QV_TRANSLATIONS_DIR "/quorvalis_de.ts"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QString context;
    QString source;
    QStringList statuses;
    QStringList instructions;
    // A text's <byte> elements (a carriage return) are left out: no status text has one.
    const auto text = [&xml] { return xml.readElementText(QXmlStreamReader::SkipChildElements); };
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("name"))
            context = text();
        else if (xml.name() == QLatin1String("source"))
            source = text();
        else if (xml.name() == QLatin1String("translation") &&
                 context == QLatin1String("app::ConnectionTexts")) {
            const QString german = text();
            if (source.startsWith(QLatin1String("Status: ")))
                statuses << german;
            else if (source.startsWith(QLatin1String("Instruction: ")) &&
                     source != QLatin1String("Instruction: "))
                instructions << german;
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return {statuses, instructions};
}

class GermanTextsTest : public StripHomeTest {
protected:
    // The fonts the program draws with, as it installs them at start.
    static void SetUpTestSuite() { platform::installFontSubstitutes(); }

    void SetUp() override
    {
        StripHomeTest::SetUp();
        // The program's German and Qt's own, as a German desktop gets them at start.
        if (qApp->findChildren<QTranslator*>().isEmpty()) {
            ASSERT_TRUE(
                app::installTranslations(*qApp, QLocale(QLocale::German, QLocale::Germany)));
        }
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

    const auto [statuses, instructions] = germanStatusTexts();
    EXPECT_GE(statuses.size(), 10);
    for (const QString& status : statuses) {
        strip.setStatus({status, instructions.constFirst()});
        EXPECT_EQ(cutTexts(strip).join(QStringLiteral("; ")).toStdString(), "");
    }
    for (const QString& instruction : instructions) {
        strip.setStatus({statuses.constFirst(), instruction});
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
