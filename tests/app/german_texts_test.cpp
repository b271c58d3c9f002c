// SPDX-License-Identifier: GPL-3.0-or-later
// The windows in German hold their texts: no caption, label or status text is cut off by
// the fixed layout. Accessibility cannot read a label's drawn extent, so the texts are
// measured here, with the fonts the controls draw them in.
#include "menu_indicator.h"
#include "shell_support.h"
#include "strip_controls.h"
#include "strip_home_test.h"

#include "app/conversations/conversations_window.h"
#include "app/dialogs/about_box.h"
#include "app/dialogs/login_dialog.h"
#include "app/dialogs/send_later_dialog.h"
#include "app/dialogs/waiting_list.h"
#include "app/main_strip.h"
#include "app/popup_menu.h"
#include "app/translations.h"
#include "app/tray_presence.h"
#include "platform/clock.h"
#include "platform/key_dir_fixture.h"
#include "platform/ui/font_substitutes.h"
#include "portal/outcomes.h"
#include "records/contact_book.h"
#include "records/dialogs/contact_editor.h"
#include "records/dialogs/contact_picker.h"
#include "records/dialogs/history_viewer.h"
#include "records/dialogs/lines_view.h"
#include "records/history_file.h"
#include "records/history_record.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>
#include <QTranslator>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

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
        if (const auto* tool = qobject_cast<const QToolButton*>(button)) {
            if (const auto arrow = menuIndicatorLeft(*tool))
                check(*button, button->text() + QStringLiteral(" (under its menu arrow)"),
                      captionRight(*tool, plain(button->text())), *arrow);
        }
    }
    for (const QGroupBox* group : root.findChildren<QGroupBox*>())
        check(*group, group->title(), group->fontMetrics().horizontalAdvance(plain(group->title())),
              group->width());
    return cut;
}

// One message of the German translation, as the file holds it.
struct GermanMessage {
    QString context;
    QString source;
    bool numerus = false;
    bool finished = true;
    QStringList forms; // the translation; a count's singular and plural
};

std::vector<GermanMessage> germanMessages()
{
    QFile file(QStringLiteral(QV_TRANSLATIONS_DIR "/quorvalis_de.ts"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    std::vector<GermanMessage> messages;
    QString context;
    // A text's <byte> elements (a carriage return) are left out.
    const auto text = [&xml] { return xml.readElementText(QXmlStreamReader::SkipChildElements); };
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = xml.name();
        if (name == QLatin1String("name")) {
            context = text();
        } else if (name == QLatin1String("message")) {
            GermanMessage message;
            message.context = context;
            message.numerus = xml.attributes().value("numerus") == QLatin1String("yes");
            messages.push_back(message);
        } else if (messages.empty()) {
            continue;
        } else if (name == QLatin1String("source")) {
            messages.back().source = text();
        } else if (name == QLatin1String("translation")) {
            messages.back().finished = xml.attributes().value("type").isEmpty();
            if (!messages.back().numerus)
                messages.back().forms << text();
        } else if (name == QLatin1String("numerusform")) {
            messages.back().forms << text();
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return messages;
}

// The German status and instruction texts of the connection, from the translation itself:
// {status texts, instruction texts}. An instruction that is only its prefix (a reason from
// the portal follows) is left out.
std::pair<QStringList, QStringList> germanStatusTexts()
{
    QStringList statuses;
    QStringList instructions;
    for (const GermanMessage& message : germanMessages()) {
        if (message.context != QLatin1String("app::ConnectionTexts") || message.forms.isEmpty())
            continue;
        if (message.source.startsWith(QLatin1String("Status: ")))
            statuses << message.forms.constFirst();
        else if (message.source.startsWith(QLatin1String("Instruction: ")) &&
                 message.source != QLatin1String("Instruction: "))
            instructions << message.forms.constFirst();
    }
    return {statuses, instructions};
}

// The placeholders of a text, sorted: %1 to %99, %L1 and the like, %n.
QStringList placeholders(const QString& text)
{
    static const QRegularExpression kPlaceholder(QStringLiteral("%(n|L?\\d+)"));
    QStringList found;
    for (const QRegularExpressionMatch& match : kPlaceholder.globalMatch(text))
        found << match.captured();
    found.sort();
    return found;
}

TEST(GermanTranslation, EveryTextIsFinishedKeepsItsPlaceholdersAndQuotesOneWay)
{
    // Typewriter quotes, double or single around a word: the German texts quote „so“.
    static const QRegularExpression kOtherQuotes(QStringLiteral("\"|'[^']*'"));
    const std::vector<GermanMessage> messages = germanMessages();
    EXPECT_GE(messages.size(), 170U);
    for (const GermanMessage& message : messages) {
        SCOPED_TRACE((message.context + QStringLiteral(": ") + message.source).toStdString());
        EXPECT_TRUE(message.finished);
        // German has two forms of a count: one, and every other.
        EXPECT_EQ(message.forms.size(), message.numerus ? 2 : 1);
        for (const QString& german : message.forms) {
            EXPECT_FALSE(german.isEmpty());
            EXPECT_EQ(placeholders(german), placeholders(message.source)) << german.toStdString();
            EXPECT_FALSE(german.contains(kOtherQuotes)) << german.toStdString();
        }
    }
}

TEST(GermanTranslation, EveryTextUsesTheGlossarysTerm)
{
    // A text that speaks of the thing in English says it with the glossary's German term
    // (translations/GLOSSARY-de.md).
    struct Term {
        const char* english; // a pattern, in any letter case
        const char* german;  // a pattern the translation matches
    };
    const Term terms[] = {
        // The portal's sent messages are never the "Postausgang", which on German phones
        // holds what still waits to go out.
        {"outbox", "^(?!.*[Aa]usgang).*„Gesendet“"},
        {"waiting message", "Postausgang"},
        {"inbox", "Posteingang"},
        {"log-in|log in|logging in|sign in", "[Aa]nmeld|anzumelden|angemeldet|[Mm]eldet .* an\\b"},
        {"sign-up", "Registrier"},
        {"certificate", "Zertifikat"},
        {"history", "Sendeverlauf"},
        {"conversation", "Unterhaltung"},
        {"timed out", "Zeitüberschreitung"},
        // The account is named by its e-mail address.
        {"username", "^(?!.*Benutzername)"},
        {"records", "^(?!.*Aufzeichnung)"},
        {"did not answer in time", "nicht rechtzeitig geantwortet"},
        // "Keine Antwort" reads as the recipient not having replied: it is the portal.
        {"no reply came", "^(?!.*[Kk]eine Antwort)"},
        {"I/O error", "Ein-/Ausgabefehler"},
        {"web browser", "Webbrowser"},
        // Templates and a contact's name are stored, not "kept" as one keeps a thing.
        {"templates cannot be kept|keep as a template|characters are kept", "speicher|gespeichert"},
    };
    const std::vector<GermanMessage> messages = germanMessages();
    for (const Term& term : terms) {
        const QRegularExpression english(QString::fromUtf8(term.english),
                                         QRegularExpression::CaseInsensitiveOption);
        const QRegularExpression german(QString::fromUtf8(term.german));
        ASSERT_TRUE(english.isValid() && german.isValid()) << term.english;
        for (const GermanMessage& message : messages) {
            if (!message.source.contains(english))
                continue;
            for (const QString& form : message.forms)
                EXPECT_TRUE(form.contains(german))
                    << term.english << ": " << message.source.toStdString() << " -> "
                    << form.toStdString();
        }
    }
}

// What the glossary never says, whatever the English: a second reader's list of what once
// read as translated, and the glossary's own exceptions to its rules of writing.
TEST(GermanTranslation, NothingReadsAsTranslated)
{
    struct Never {
        const char* pattern;
        const char* why;
    };
    const Never nevers[] = {
        {"E/A-", "an abbreviation; the glossary writes Ein-/Ausgabe"},
        {"(?<!eingebettete )(?<!eingebetteten )\\bBrowser\\b",
         "a browser is the Webbrowser, the program's own the eingebettete Browser"},
        {"(?<!„)\\bOK\\b(?!“)", "a button's name is quoted"},
        {"Passwort @", "the link leads to the sign-up, the Registrierung"},
        {"wartet auf Sie", "reads as a message come in; it is the user's own, held"},
        {"[Kk]eine Antwort", "reads as the recipient not replying"},
        {"Warteschlange|Kontrollzeichen|Rufnummer|Kennwort|Einloggen|\\bTimeout",
         "the glossary's word is another"},
    };
    // Full words: the glossary allows one abbreviation, Nr. in the history's narrow column.
    static const QRegularExpression kAbbreviation(QStringLiteral(
        "\\b(z\\. ?B|d\\. ?h|bzw|ggf|usw|evtl|ca|inkl|Tel|Std|Min|Sek|Nachr|Anm)\\."));
    for (const GermanMessage& message : germanMessages()) {
        SCOPED_TRACE((message.context + QStringLiteral(": ") + message.source).toStdString());
        for (const QString& german : message.forms) {
            // The single character "…" only where the English has it: a menu item that
            // opens a dialog, a step under way.
            EXPECT_EQ(german.count(QChar(0x2026)), message.source.count(QChar(0x2026)))
                << german.toStdString();
            EXPECT_FALSE(german.contains(kAbbreviation)) << german.toStdString();
            for (const Never& never : nevers) {
                const QRegularExpression pattern(QString::fromUtf8(never.pattern));
                ASSERT_TRUE(pattern.isValid()) << never.pattern;
                if (message.source == QLatin1String("OK") || message.source == QLatin1String("&Ok"))
                    continue; // the button's own caption
                EXPECT_FALSE(german.contains(pattern)) << never.why << ": " << german.toStdString();
            }
        }
    }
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
    TestStrip strip(browser);
    strip.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip));
    EXPECT_EQ(control<QLineEdit>(strip, "numberEdit")->text(), QStringLiteral("Nummer eingeben"));
    EXPECT_EQ(cutTexts(strip).join(QStringLiteral("; ")).toStdString(), "");
    const QLineEdit* number = control<QLineEdit>(strip, "numberEdit");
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

TEST_F(GermanTextsTest, TheWaitingListConversationsAndSendLaterHoldTheirTexts)
{
    whenModalOpens<app::LoginDialog>(
        [](app::LoginDialog& login) { QTest::mouseClick(login.cancelButton(), Qt::LeftButton); });
    TestStrip strip(browser);
    control<QAction>(strip, "waitingListAction")->trigger();
    control<QAction>(strip, "conversationsAction")->trigger();
    // An hour past: the hint below the time shows.
    platform::SystemClock clock;
    app::SendLaterDialog later(QStringLiteral("5551234"), QStringLiteral("Hi"),
                               clock.now().addSecs(-3600), clock);
    later.show();
    QWidget* windows[] = {control<app::WaitingList>(strip, "waitingList"),
                          control<app::ConversationsWindow>(strip, "conversationsWindow"), &later};
    for (QWidget* window : windows) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        EXPECT_EQ(cutTexts(*window).join(QStringLiteral("; ")).toStdString(), "")
            << window->objectName().toStdString();
    }
}

TEST_F(GermanTextsTest, TheHistoryShowsItsOutcomesInGermanWhileTheFileKeepsItsWords)
{
    using Kind = portal::SendReport::Kind;
    struct Case {
        QString status; // as a send of that outcome records it
        const char* stored;
        const char* shown;
    };
    const Case cases[] = {
        {portal::recordStatus(Kind::Sent), "ok", "gesendet"},
        {portal::recordStatus(Kind::Failed), "failed", "nicht gesendet"},
        {portal::recordStatus(Kind::Unsure), "unsure", "ungewiss"},
        // A word this program never writes is shown as it stands.
        {QStringLiteral("queued"), "queued", "queued"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        QFile file(QStringLiteral("rec.dat"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.close();
        records::HistoryFile history;
        history.append(QStringLiteral("5551234"), QStringLiteral("Hallo"), c.status);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray written = file.readAll();
        file.close();
        ASSERT_EQ(written.size(), records::kHistoryRecordSize);
        records::HistoryRecord record{};
        std::memcpy(&record, written.constData(), sizeof record);
        EXPECT_EQ(record.Status.text(), QLatin1String(c.stored));

        records::HistoryViewer viewer(history);
        const auto* lines = viewer.findChild<records::LinesView*>(QStringLiteral("historyText"));
        ASSERT_NE(lines, nullptr);
        EXPECT_TRUE(lines->line(1).startsWith(QStringLiteral("Nr.1Nummer: 5551234  Sendezeit: ")))
            << lines->line(1).toStdString();
        EXPECT_TRUE(
            lines->line(1).endsWith(QStringLiteral("  Ergebnis: ") + QString::fromUtf8(c.shown)))
            << lines->line(1).toStdString();
        EXPECT_EQ(lines->line(2), QStringLiteral("Inhalt: Hallo"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), written);
    }
}

TEST_F(GermanTextsTest, RecordsLeftOutOfTheHistoryAreCountedInTheirPluralForm)
{
    // Sparse files, so they cost no disk: records beyond what the list offers.
    struct Case {
        qint64 leftOut;
        const char* shown;
    };
    const Case cases[] = {
        {1, "1 weiterer Eintrag wird nicht angezeigt."},
        {3, "3 weitere Einträge werden nicht angezeigt."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leftOut);
        QFile file(QStringLiteral("rec.dat"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_TRUE(file.resize((records::HistoryLines::kMaxRecords + c.leftOut) *
                                records::kHistoryRecordSize));
        file.close();
        records::HistoryFile history;
        records::HistoryViewer viewer(history);
        const auto* lines = viewer.findChild<records::LinesView*>(QStringLiteral("historyText"));
        ASSERT_NE(lines, nullptr);
        EXPECT_EQ(lines->line(lines->lineCount() - 1), QString::fromUtf8(c.shown));
    }
}

} // namespace
