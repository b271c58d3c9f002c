// SPDX-License-Identifier: GPL-3.0-or-later
// A refused message in the strip's own words: the boxes the strip has always shown for
// them, in German too, and the error report for a book that cannot be read.

#include "app/refusal_words.h"
#include "core/message_check.h"
#include "platform/ui/message_box.h"

#include <QCoreApplication>
#include <QTranslator>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Kind = core::Refusal::Kind;

// Runs the real check against an empty contact list, so a {name} in the message can find no
// contact for the number. If the check lets a message through, the EXPECT fails and a default
// Refusal is returned, so the caller goes on with a valid object and the trace names the number.
core::Refusal refusalOf(const QString& number, const QString& message,
                        portal::NumberFormat format = portal::NumberFormat::AsTyped,
                        int limit = portal::kMessageLimit)
{
    portal::PortalContract contract;
    contract.numberFormat = format;
    contract.region = QStringLiteral("DE");
    // The limit is a parameter so that a short text can exceed it: the row with 21 letters passes
    // 20.
    contract.messageLimit = limit;
    core::ListedNames nobody({});
    const core::MessageCheck checked = core::checkMessage(number, message, contract, nobody);
    EXPECT_TRUE(checked.refusal.has_value()) << number.toStdString();
    return checked.refusal.value_or(core::Refusal{});
}

// One row holds a refusal with both of its wordings, so the English and the German test go through
// the same refusals and cannot drift apart.
struct Worded {
    const char* what;
    core::Refusal refusal;
    QString english;
    QString german;
};

// The refusals come from checkMessage and are made anew on each call. The row with the number 12
// asks for the E164 format, because the other rows leave the number as typed.
std::vector<Worded> wordedRefusals()
{
    return {
        {"characters",
         refusalOf(QStringLiteral("5551234"), QStringLiteral("Hi \u041E\u043B\u0435\u0433")),
         QStringLiteral("The number or the message holds characters that cannot be sent: "
                        "\u041E \u043B \u0435 \u0433"),
         QStringLiteral("Die Nummer oder die Nachricht enth\u00E4lt Zeichen, die nicht gesendet "
                        "werden k\u00F6nnen: \u041E \u043B \u0435 \u0433")},
        {"no phone number",
         refusalOf(QStringLiteral("12"), QStringLiteral("hi"), portal::NumberFormat::E164),
         QStringLiteral("12 cannot be a phone number: it is too short."),
         QStringLiteral("12 kann keine Telefonnummer sein: sie ist zu kurz.")},
        {"no contact", refusalOf(QStringLiteral("5550000"), QStringLiteral("Hi {name}!")),
         QStringLiteral("No contact has the number 5550000, so {name} cannot be filled in."),
         QStringLiteral("Zur Nummer 5550000 gibt es keinen Kontakt, daher kann {name} nicht "
                        "ausgef\u00FCllt werden.")},
        {"over the limit",
         refusalOf(QStringLiteral("5551234"), QString(21, u'a'), portal::NumberFormat::AsTyped, 20),
         QStringLiteral("The message has 21 characters; the portal takes at most 20."),
         QStringLiteral("Die Nachricht hat 21 Zeichen; das Portal nimmt h\u00F6chstens 20 an.")},
        {"a control character", refusalOf(QStringLiteral("555\x1b[2K"), QStringLiteral("hi")),
         QStringLiteral("The number holds a control character, so it cannot be sent."),
         QStringLiteral("Die Nummer enth\u00E4lt ein Steuerzeichen und kann daher nicht gesendet "
                        "werden.")},
    };
}

// Expects the source texts, so no translator may be installed while this runs.
TEST(RefusalWords, TheStripSaysARefusalAsItsBoxesAlwaysHave)
{
    for (const Worded& w : wordedRefusals()) {
        SCOPED_TRACE(w.what);
        EXPECT_EQ(app::refusalText(w.refusal), w.english);
    }
}

// The strip's texts are found in its own catalogue: a text asked for in another context
// would stay English in a German window.
TEST(RefusalWords, AGermanStripSaysThemInGerman)
{
    QTranslator german;
    // A missing or unreadable catalogue ends the test here, before anything is installed that
    // would need removing.
    ASSERT_TRUE(german.load(QStringLiteral(":/translations/quorvalis_de.qm")));
    ASSERT_TRUE(QCoreApplication::installTranslator(&german));
    for (const Worded& w : wordedRefusals()) {
        SCOPED_TRACE(w.what);
        EXPECT_EQ(app::refusalText(w.refusal), w.german);
    }
    // A failed EXPECT in the loop does not leave the function, so this line is still reached and
    // later tests find the English texts again.
    QCoreApplication::removeTranslator(&german);
}

// A book that cannot be read is an I/O error like any other: the error report, with its
// period; every other refusal is the simple box.
TEST(RefusalWords, ABookThatCannotBeReadGoesToTheErrorReport)
{
    std::vector<std::pair<platform::MessageKind, QString>> shown;
    // The hook takes the place of real boxes, which would wait for a click, and keeps kind and
    // text in the order shown.
    platform::setMessageHook([&shown](platform::MessageKind kind, const QString& text) {
        shown.emplace_back(kind, text);
    });
    // Filled in by hand, because refusalOf checks against a list built in memory, which gives no
    // read error.
    core::Refusal unreadable;
    unreadable.kind = Kind::ContactBookUnreadable;
    unreadable.number = QStringLiteral("5550100");
    unreadable.ioError = QStringLiteral("File access denied");
    app::showRefusal(unreadable);
    app::showRefusal(refusalOf(QStringLiteral("5550000"), QStringLiteral("Hi {name}!")));
    // Cleared before the assertions: a failed ASSERT returns at once and would leave the hook with
    // a reference to the vector that has gone.
    platform::setMessageHook({});

    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].first, platform::MessageKind::Error);
    // The ioError above has no period; showRefusal adds it.
    EXPECT_EQ(shown[0].second, QStringLiteral("File access denied."));
    EXPECT_EQ(shown[1].first, platform::MessageKind::Plain);
    EXPECT_EQ(shown[1].second,
              QStringLiteral("No contact has the number 5550000, so {name} cannot be filled in."));
}

} // namespace
