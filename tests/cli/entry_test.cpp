// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/entry.h"
#include "instance/sms_link.h"

#include <QStringList>

#include <gtest/gtest.h>

// Checks two decisions taken on a start argument: whether it belongs to the command line or to the
// window, and what an sms: link yields. Each test runs a table through the real functions and
// keeps no state between rows, so rows can be added or moved freely. The tables meet at the link:
// the first sends sms: in either letter case to the window, the second fixes the numbers, body or
// refusal read from it.
TEST(Entry, QtsOwnOptionsStartTheWindowEverythingElseIsTheCommandLine)
{
    struct Case {
        const char* first;
        bool commandLine;
    };
    const Case cases[] = {
        {"send", true},
        {"history", true},
        {"contacts", true},
        {"-h", true},
        {"--help", true},
        {"-v", true},
        {"--version", true},
        // usage errors, said by the command line
        {"bogus", true},
        {"--bogus", true},
        {"-bogus", true},
        {"", true},
        {"-style", false},
        {"--style", false},
        {"-style=fusion", false},
        {"-platform", false},
        {"-display", false},
        {"-reverse", false},
        {"-session", false},
        {"-qwindowgeometry", false},
        // the desktop entry's start
        {"--records-in-documents", false},
        {"--records-in-documents=1", true},
        // an sms: link, as a browser or xdg-open hands it over
        {"sms:+4915123456789?body=Hi%20there", false},
        {"SMS:5551234", false},
        {"sms", true},
        {"smsto:5551234", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cli::isCommandLine(c.first), c.commandLine) << c.first;
    // The same option that starts the window above must also be recognised here, and an ordinary
    // command must not be.
    EXPECT_TRUE(cli::asksForRecordsFolder("--records-in-documents"));
    EXPECT_FALSE(cli::asksForRecordsFolder("send"));
    // A null pointer is a valid argument and means no.
    EXPECT_FALSE(cli::asksForRecordsFolder(nullptr));
}

TEST(Entry, AnSmsLinkGivesItsNumbersAndItsBody)
{
    struct Case {
        const char* link;
        QStringList numbers;
        // UTF-8 bytes. The euro sign's last byte ends its own literal, since a hex escape would
        // otherwise take in the digit 5 after it.
        const char* body;
        const char* problem; // empty when the link is usable
    };
    // In the third row the query is split at & before decoding, so %26 stays in the body as a
    // plain &, a + stays a +, and the subject is dropped.
    const Case cases[] = {
        {"sms:+4915123456789?body=Hi%20there", {"+4915123456789"}, "Hi there", ""},
        {"SMS:+49-151-2345.6789;phone-context=example.com", {"+4915123456789"}, "", ""},
        {"sms://5551234?subject=x&body=Caf%C3%A9%20%E2%82%AC5+%26%3D",
         {"5551234"},
         "Caf\xC3\xA9 \xE2\x82\xAC"
         "5+&=",
         ""},
        {"sms:?body=only%20text", {}, "only text", ""},
        {"sms:5551234?body=two%0D%0Alines", {"5551234"}, "two lines", ""},
        {"sms:+4915123456789,+4917012345678?body=x", {"+4915123456789", "+4917012345678"}, "x", ""},
        {"sms:call-me", {}, "", "'call-me' is not a phone number"},
        {"sms:555+1", {}, "", "'555+1' is not a phone number"},
        {"sms:5551234?body=%FF", {}, "", "its body is not UTF-8 text"},
        // Control characters and marks that turn the text's direction: refused, and the
        // reason names none of them.
        {"sms:555%1B1234", {}, "", "its number holds a control character"},
        {"sms:555%0A1234", {}, "", "its number holds a control character"},
        {"sms:5551234?body=a%1B%5D0%3Bowned%07", {}, "", "its message holds a control character"},
        {"sms:5551234?body=tab%09here", {}, "", "its message holds a control character"},
        {"sms:5551234?body=%C2%9B2J", {}, "", "its message holds a control character"},
        {"sms:5551234?body=pay%20%E2%80%AE0001", {}, "", "its message holds a control character"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        const instance::SmsLink link = instance::readSmsLink(QString::fromUtf8(c.link));
        EXPECT_EQ(link.problem, QString::fromUtf8(c.problem));
        // A refused link is checked for its reason alone; the numbers and body in its row are
        // fillers.
        if (!link.problem.isEmpty())
            continue;
        EXPECT_EQ(link.numbers, c.numbers);
        EXPECT_EQ(link.body, QString::fromUtf8(c.body));
    }
    // 11 characters of link and 70000 of body: this shows that such a length is refused, not where
    // the limit lies.
    const QString huge = QStringLiteral("sms:1?body=") + QString(70000, QLatin1Char('a'));
    EXPECT_EQ(instance::readSmsLink(huge).problem, QStringLiteral("it is too long"));
}
