// SPDX-License-Identifier: GPL-3.0-or-later
#include "portal/reply_reading.h"

#include <gtest/gtest.h>

using namespace portal;

// Checks how the portal's answers are put into words and outcomes: the reason shown for a refusal,
// whether the outbox holds a message just sent, what a failed page load means for the log-in, and
// the words recorded for a send. The functions under test are called directly with page text or
// load results, so no browser or network takes part. Each table row is one answer with the result
// expected from it.
TEST(RefusalReason, MainParagraphFirstElseTheLongestLineAsOneLine)
{
    struct Case {
        const char* paragraph;
        const char* page;
        const char* reason;
    };
    // Runs of spaces, tabs and line ends become one space, and the ends are trimmed. With an empty
    // paragraph the page's longest line wins, here the one about number 999 over "SMS Portal",
    // "Not sent." and "Help". Escape and bell characters turn into a middle dot (bytes C2 B7),
    // which leaves "[2J" as plain text.
    const Case cases[] = {
        {"The message could not be delivered to that number.",
         "SMS Portal\r\nYour message was not sent.\r\nThe message could not be delivered.",
         "The message could not be delivered to that number."},
        {"  Two\r\n lines\tof it ", "", "Two lines of it"},
        {"", "SMS Portal\r\nNot sent.\r\nThe number 999 is barred by the operator.\r\nHelp",
         "The number 999 is barred by the operator."},
        {"", "", ""},
        {"", "\r\n\r\n", ""},
        // The portal's words reach a terminal: no escape or bell gets through as one.
        {"Refused\x1b[2J\x1b]0;owned\x07 now\r\n1/1 0000 ok", "",
         "Refused\xc2\xb7[2J\xc2\xb7]0;owned\xc2\xb7 now 1/1 0000 ok"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        EXPECT_EQ(refusalReason(QString::fromUtf8(c.paragraph), QString::fromUtf8(c.page)),
                  QString::fromUtf8(c.reason));
    }
}

TEST(RefusalReason, ALongReasonIsCutToOneLineOfBoundedLength)
{
    const QString reason = refusalReason(QString(300, QLatin1Char('x')), QString());
    // The bound includes the three dots, so the text itself is cut three characters shorter.
    EXPECT_EQ(reason.size(), kReasonLength);
    EXPECT_TRUE(reason.endsWith(QStringLiteral("...")));
}

TEST(SentFolderCount, TheNumberFollowedByItsMessageEachTimeItIsListed)
{
    const QString folder =
        QStringLiteral("Outbox\r\nTo +5551234\r\nSee you at   eight\r\nStatus: queued\r\n \r\n"
                       "To +5559999\r\nOther text\r\nStatus: delivered\r\n");
    // The same reminder sent on three days, one of them to the number shown twice (in its
    // line and in the text); a message to another number in between.
    const QString reminders =
        QStringLiteral("To +5551234\r\nTake the pills\r\nStatus: delivered\r\n \r\n"
                       "To +5557777\r\nTake the pills\r\nStatus: delivered\r\n \r\n"
                       "To +5551234\r\nFor 5551234: Take the pills\r\nStatus: delivered\r\n \r\n"
                       "To +5551234\r\nTake the pills\r\nStatus: queued\r\n");
    struct Case {
        const QString& page;
        const char* number;
        const char* message;
        int count;
    };
    const Case cases[] = {
        {folder, "5551234", "See you at eight", 1},  // white space compared loosely
        {folder, "5551234", "See you at\neight", 1}, // as typed across lines
        {folder, "5559999", "Other text", 1},
        {folder, "5551234", "Other text", 0},      // another number's message, too far on
        {folder, "555123", "See you at eight", 0}, // a prefix of another number
        {folder, "5550000", "See you at eight", 0},
        {folder, "5551234", "see you at eight", 0}, // the message as sent, case and all
        {folder, "", "See you at eight", 0},
        {folder, "5551234", "", 0},
        {reminders, "5551234", "Take the pills", 3},
        {reminders, "5557777", "Take the pills", 1},
        {reminders, "5558888", "Take the pills", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.number) + " / " + c.message);
        EXPECT_EQ(
            sentFolderCount(c.page, QString::fromUtf8(c.number), QString::fromUtf8(c.message)),
            c.count);
    }
}

TEST(LoginFailure, EachKindOfFailedLoad)
{
    using E = PageLoad::Error;
    using K = LoginOutcome::Kind;
    struct Case {
        PageLoad load;
        // No kind means that the load is not a failed log-in by itself.
        std::optional<K> kind;
    };
    // A 5xx status means the portal is out of order for now, and 404 that its pages have moved.
    // 401 and 403 give no outcome here, just like a page loaded with 200.
    const Case cases[] = {
        {{E::None, 200, {}}, std::nullopt},
        {{E::Network, 0, QStringLiteral("net::ERR_CONNECTION_REFUSED")}, K::Unreachable},
        // An https portal that would not speak TLS: never tried again over http.
        {{E::NoTls, 0, QStringLiteral("net::ERR_TUNNEL_CONNECTION_FAILED")}, K::NoHttps},
        {{E::Stopped, 0, {}}, K::Unreachable},
        {{E::BrowserMissing, 0, {}}, K::Unreachable},
        {{E::Certificate, 0, QStringLiteral("net::ERR_CERT_AUTHORITY_INVALID")},
         K::CertificateRefused},
        {{E::Http, 500, QStringLiteral("HTTP 500")}, K::Unreachable},
        {{E::Http, 503, QStringLiteral("HTTP 503")}, K::Unreachable},
        {{E::Http, 404, QStringLiteral("HTTP 404")}, K::PortalChanged},
        {{E::Http, 401, QStringLiteral("HTTP 401")}, std::nullopt},
        {{E::Http, 403, QStringLiteral("HTTP 403")}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.load.errorText.toStdString());
        const std::optional<LoginOutcome> outcome = loginFailure(c.load);
        // This has to stop the test on a mismatch, since the block below reads c.kind as soon as
        // there is an outcome.
        ASSERT_EQ(outcome.has_value(), c.kind.has_value());
        if (outcome) {
            EXPECT_EQ(outcome->kind, *c.kind);
            // For these kinds the browser's own error text is passed on unchanged, even when it is
            // empty.
            EXPECT_EQ(outcome->reason, c.load.errorText);
        }
    }

    // A log-in the browser would have followed to another scheme or host: an outcome of its
    // own, in words of its own.
    const std::optional<LoginOutcome> blocked =
        loginFailure({E::Blocked, 0, QStringLiteral("net::ERR_BLOCKED_BY_CLIENT")});
    ASSERT_TRUE(blocked.has_value());
    // The whole outcome is compared: the reason is a fixed sentence here, not the net:: text that
    // came with the load.
    EXPECT_EQ(*blocked, (LoginOutcome{K::SentElsewhere,
                                      QStringLiteral("the portal sent the log-in elsewhere")}));
}

TEST(OutcomeWords, RecordStatusesFitTheFieldAndWordsNameTheOutcome)
{
    using K = SendReport::Kind;
    // Refused and Failed share one word in the record, so the difference between them survives
    // only in outcomeWord.
    EXPECT_EQ(recordStatus(K::Sent), QStringLiteral("ok"));
    EXPECT_EQ(recordStatus(K::Refused), QStringLiteral("failed"));
    EXPECT_EQ(recordStatus(K::Failed), QStringLiteral("failed"));
    EXPECT_EQ(recordStatus(K::Unsure), QStringLiteral("unsure"));
    EXPECT_EQ(outcomeWord(K::Refused), QStringLiteral("refused"));
    EXPECT_EQ(outcomeWord(K::Unsure), QStringLiteral("unsure"));
}
