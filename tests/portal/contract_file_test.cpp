// SPDX-License-Identifier: GPL-3.0-or-later
#include "portal/contract_file.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

using namespace portal;

namespace {

// Every key of the file, a value unlike its built-in one, and where it must land.
struct KeyCase {
    // The key's place in the file: section without its brackets, then the key name exactly as the
    // parser expects it.
    const char* section;
    const char* key;
    // The text written after "=" and also the text that read must give back, so one string serves
    // as both input and expected result.
    const char* value;
    // Turns the field the key sets back into text. Numbers, switches and enums can then be
    // compared with value in the same way as strings.
    std::function<QString(const PortalContract&)> read;
};

// Rules for a new row: a value equal to the built-in one would pass even if the key were ignored,
// and two rows reading the same field would break the isolation check, since setting one would
// change what the other reads. ExpressSend and ExpressLanding have the same built-in path but are
// separate fields, so each has its own row.
const KeyCase kEveryKey[] = {
    {"Portal", "Scheme", "http", [](const PortalContract& c) { return c.scheme; }},
    {"Portal", "HostPrefix", "sms", [](const PortalContract& c) { return c.hostPrefix; }},
    {"Portal", "Servers", "10-12",
     [](const PortalContract& c) {
         // One key fills two fields, so both are joined again for the comparison: "10-12" must
         // give firstServer 10 and lastServer 12. Both ends differ from the built-in 1-8, so a
         // parser that took only one of them would be noticed.
         return QStringLiteral("%1-%2").arg(c.firstServer).arg(c.lastServer);
     }},
    {"Portal", "MessageLimit", "160",
     [](const PortalContract& c) { return QString::number(c.messageLimit); }},
    {"Portal", "Counting", "characters",
     [](const PortalContract& c) {
         // A value other than Characters reads as "gsm", so this row passes only if the key really
         // switched the counting.
         return c.counting == PartCounting::Characters ? QStringLiteral("characters")
                                                       : QStringLiteral("gsm");
     }},
    {"Portal", "PartLength", "134",
     [](const PortalContract& c) { return QString::number(c.partLength); }},
    {"Portal", "NumberFormat", "e164",
     [](const PortalContract& c) {
         // Formats other than E164 read as an empty string, which is enough here because the row
         // only has to tell E164 from the rest.
         return c.numberFormat == NumberFormat::E164 ? QStringLiteral("e164") : QString();
     }},
    {"Portal", "Region", "DE", [](const PortalContract& c) { return c.region; }},
    {"Portal", "Scripts", "on",
     [](const PortalContract& c) {
         // Gives back the same two words the file uses, so the text can be compared directly with
         // the row's value.
         return c.pageScripts ? QStringLiteral("on") : QStringLiteral("off");
     }},
    {"Paths", "Login", "/auth/in", [](const PortalContract& c) { return c.loginPath; }},
    {"Paths", "StandardSend", "/s/std", [](const PortalContract& c) { return c.standardSendPath; }},
    {"Paths", "ExpressSend", "/s/exp", [](const PortalContract& c) { return c.expressSendPath; }},
    {"Paths", "Inbox", "/box/in", [](const PortalContract& c) { return c.inboxPath; }},
    {"Paths", "Outbox", "/box/out", [](const PortalContract& c) { return c.outboxPath; }},
    {"Paths", "ExpressSwitch", "/mode?to=fast",
     [](const PortalContract& c) { return c.expressSwitchPath; }},
    {"Paths", "StandardLanding", "/home/std",
     [](const PortalContract& c) { return c.standardLandingPath; }},
    {"Paths", "ExpressLanding", "/home/exp",
     [](const PortalContract& c) { return c.expressLandingPath; }},
    {"Paths", "Registration", "/join", [](const PortalContract& c) { return c.registrationPath; }},
    {"Fields", "User", "login", [](const PortalContract& c) { return c.userField; }},
    {"Fields", "Password", "secret", [](const PortalContract& c) { return c.passwordField; }},
    {"Fields", "Signature", "sig=7", [](const PortalContract& c) { return c.signature; }},
    {"Fields", "Numbers", "to", [](const PortalContract& c) { return c.numbersField; }},
    {"Fields", "Message", "body", [](const PortalContract& c) { return c.messageField; }},
    {"Fields", "PrimingNumber", "999", [](const PortalContract& c) { return c.primingNumber; }},
    {"Markers", "LoginAccepted", "Welcome aboard",
     [](const PortalContract& c) { return c.loginAccepted; }},
    {"Markers", "SendFormReady",
     "Compose:", [](const PortalContract& c) { return c.sendFormReady; }},
    {"Markers", "ExpressReady", "Fast lane",
     [](const PortalContract& c) { return c.expressReady; }},
    {"Markers", "SentPrefix", "to #", [](const PortalContract& c) { return c.sentPrefix; }},
    {"Markers", "SignedOut", "Please sign in", [](const PortalContract& c) { return c.signedOut; }},
    {"Mailbox", "HeaderLines", "3",
     [](const PortalContract& c) { return QString::number(c.headerLines); }},
    {"Mailbox", "FooterLines", "0",
     [](const PortalContract& c) { return QString::number(c.footerLines); }},
    {"Mailbox", "InboxLayout", "lines",
     [](const PortalContract& c) {
         // The listing and the pattern are two members of one inboxLayout, set by two keys. Their
         // separate rows show that setting either one leaves the other alone.
         return c.inboxLayout.listing == MessageListing::Lines ? QStringLiteral("lines")
                                                               : QString();
     }},
    {"Mailbox", "InboxPattern", "^(?<sender>\\S+) (?<text>.*)$",
     [](const PortalContract& c) { return c.inboxLayout.pattern; }},
    {"Mailbox", "OutboxLayout", "blocks",
     [](const PortalContract& c) {
         // The key says Outbox but the value lands in sentFolderLayout; outboxPath is a different
         // field, set under [Paths].
         return c.sentFolderLayout.listing == MessageListing::Blocks ? QStringLiteral("blocks")
                                                                     : QString();
     }},
    {"Mailbox", "OutboxPattern", "^To (?<recipient>\\S+) (?<time>\\S+ \\S+) (?<text>.*)$",
     [](const PortalContract& c) { return c.sentFolderLayout.pattern; }},
};

// Builds a complete file for one row, such as "[Portal]\nScheme=http\n". Because each result
// carries its own section header and ends with a newline, results can be appended to one another
// and still form a valid file.
QByteArray fileWith(const KeyCase& c)
{
    // The first operand has to be a QByteArray: adding two plain character pointers would not
    // compile. The value goes in without quotes, so rows in the table must not depend on blanks at
    // either end.
    return QByteArray("[") + c.section + "]\n" + c.key + "=" + c.value + "\n";
}

} // namespace

// Spells the built-in values out as literals instead of comparing with a default PortalContract. A
// default changed by accident in the struct would go unnoticed in such a comparison, because both
// sides would change together.
TEST(ContractFile, BuiltInValuesAreThePortalsOwn)
{
    // An empty file is valid input: it has nothing to override and nothing to report.
    const ContractReading reading = parseContract(QByteArray());
    EXPECT_TRUE(reading.problems.isEmpty());
    const PortalContract& c = reading.contract;
    // Encrypted unless portal.ini says otherwise, and the portal's own scripts off.
    EXPECT_EQ(c.scheme, QStringLiteral("https"));
    EXPECT_FALSE(c.pageScripts);
    EXPECT_EQ(c.hostPrefix, QStringLiteral("www"));
    EXPECT_EQ(c.firstServer, 1);
    EXPECT_EQ(c.lastServer, 8);
    EXPECT_EQ(c.messageLimit, 1600);
    EXPECT_EQ(c.loginPath, QStringLiteral("/session.asp"));
    EXPECT_EQ(c.standardSendPath, QStringLiteral("/sms/ssms.asp"));
    EXPECT_EQ(c.expressSendPath, QStringLiteral("/sms/xsms.asp"));
    EXPECT_EQ(c.inboxPath, QStringLiteral("/sms/inbox.asp"));
    EXPECT_EQ(c.outboxPath, QStringLiteral("/sms/outbox.asp"));
    EXPECT_EQ(c.expressSwitchPath, QStringLiteral("/members/smsmode.asp?mode=xpress"));
    EXPECT_EQ(c.standardLandingPath, QStringLiteral("/members/contacts/contacts.asp"));
    EXPECT_EQ(c.expressLandingPath, QStringLiteral("/sms/xsms.asp"));
    EXPECT_EQ(c.registrationPath, QStringLiteral("/registration/"));
    EXPECT_EQ(c.userField, QStringLiteral("username"));
    EXPECT_EQ(c.passwordField, QStringLiteral("password"));
    // The signature is held as one whole "name=value" pair, unlike the other fields here, which
    // hold only a name.
    EXPECT_EQ(c.signature, QStringLiteral("smsSig=0"));
    EXPECT_EQ(c.numbersField, QStringLiteral("smsToNumbers"));
    EXPECT_EQ(c.messageField, QStringLiteral("smsMessage"));
    EXPECT_EQ(c.primingNumber, QStringLiteral("123"));
    EXPECT_EQ(c.loginAccepted, QStringLiteral("go ahead"));
    EXPECT_EQ(c.sendFormReady, QStringLiteral("type your message."));
    EXPECT_EQ(c.expressReady, QStringLiteral("message the world"));
    EXPECT_EQ(c.sentPrefix, QStringLiteral("+"));
    EXPECT_EQ(c.headerLines, 6);
    EXPECT_EQ(c.footerLines, 7);
}

// Tests isolation first, with one file per key, and then all keys together in one file. The first
// part finds a key that writes to the wrong field; the second finds keys that undo each other.
TEST(ContractFile, EachKeyOverridesOnlyItsOwnValue)
{
    // The baseline for untouched fields. It is taken from the struct itself, so this test needs no
    // change when a built-in value changes, as long as the row's value still differs from it.
    const PortalContract defaults;
    QByteArray all;
    for (const KeyCase& c : kEveryKey) {
        // The checks below run once per row, so the trace is what tells which key a failure
        // belongs to.
        SCOPED_TRACE(c.key);
        const ContractReading reading = parseContract(fileWith(c));
        EXPECT_TRUE(reading.problems.isEmpty());
        EXPECT_EQ(c.read(reading.contract), QString::fromUtf8(c.value));
        // Everything else keeps its built-in value.
        for (const KeyCase& other : kEveryKey) {
            // Rows are told apart by address, which works only because both loops take references
            // into the same array. With copies the addresses would differ even for the same row,
            // and the key under test would be expected to keep its default.
            if (&other != &c) {
                // With only "Scheme=http" in the file, for example, Servers must still read "1-8"
                // on both sides.
                EXPECT_EQ(other.read(reading.contract), other.read(defaults)) << other.key;
            }
        }
        // The collected file repeats its headers, one per key: "[Portal]" alone appears nine
        // times.
        all += fileWith(c);
    }

    // The same sections may come back; every key of one file is taken.
    const ContractReading reading = parseContract(all);
    EXPECT_TRUE(reading.problems.isEmpty());
    // A later key that reset an earlier one would show here, for instance if InboxPattern replaced
    // the whole inboxLayout and lost the listing that InboxLayout had set.
    for (const KeyCase& c : kEveryKey)
        EXPECT_EQ(c.read(reading.contract), QString::fromUtf8(c.value)) << c.key;
}

// Each case is a small file with one fault and one good key, HostPrefix=sms. The fault must give
// exactly one problem with the right line, key and reason, the affected field must keep its
// default, and the good key must still be taken.
TEST(ContractFile, WhatIsWrongIsReportedWithItsLineAndKeepsTheBuiltInValue)
{
    struct Case {
        const char* name;
        QByteArray file; // line 1 is always a valid key, so the good part is still taken
        int line;
        // The form depends on the fault: "[Paths] Logon" for a key inside a known section,
        // "[Pages]" for an unknown section, "Scheme" alone for a key before any section, and the
        // whole text of the line when it has no "=".
        QString key;
        // Compared word for word, so a change to the parser's wording has to be made here as well.
        QString reason;
        // Looks only at the field the faulty line might have changed; the good key is checked
        // separately in the loop.
        std::function<bool(const PortalContract&)> keptDefault;
    };
    // The lambdas in the table hold this by reference, so it must be declared before them and live
    // as long as they are called.
    const PortalContract d;
    // A bad value is refused whole, not trimmed to fit: "Servers=1-100" leaves 1-8 in place, not
    // 1-99. In the unknown section case the Login line below "[Pages]" brings no second problem
    // and does not reach loginPath, so one wrong header is one report.
    const Case cases[] = {
        {"unknown section", "[Portal]\nHostPrefix=sms\n[Pages]\nLogin=/x\n", 3,
         QStringLiteral("[Pages]"), QStringLiteral("unknown section"),
         [&](const PortalContract& c) { return c.loginPath == d.loginPath; }},
        {"unknown key", "[Portal]\nHostPrefix=sms\n[Paths]\nLogon=/x\n", 4,
         QStringLiteral("[Paths] Logon"), QStringLiteral("unknown key"),
         [&](const PortalContract& c) { return c.loginPath == d.loginPath; }},
        {"key in the wrong section", "[Portal]\nHostPrefix=sms\nLogin=/x\n", 3,
         QStringLiteral("[Portal] Login"), QStringLiteral("unknown key"),
         [&](const PortalContract& c) { return c.loginPath == d.loginPath; }},
        {"key names are exact", "[Portal]\nHostPrefix=sms\nscheme=https\n", 3,
         QStringLiteral("[Portal] scheme"), QStringLiteral("unknown key"),
         [&](const PortalContract& c) { return c.scheme == d.scheme; }},
        {"key before any section", "Scheme=https\n[Portal]\nHostPrefix=sms\n", 1,
         QStringLiteral("Scheme"), QStringLiteral("key outside a section"),
         [&](const PortalContract& c) { return c.scheme == d.scheme; }},
        {"empty marker", "[Portal]\nHostPrefix=sms\n[Markers]\nLoginAccepted=\n", 4,
         QStringLiteral("[Markers] LoginAccepted"), QStringLiteral("a marker must not be empty"),
         [&](const PortalContract& c) { return c.loginAccepted == d.loginAccepted; }},
        {"empty sent prefix", "[Portal]\nHostPrefix=sms\n[Markers]\nSentPrefix=\"\"\n", 4,
         QStringLiteral("[Markers] SentPrefix"), QStringLiteral("a marker must not be empty"),
         [&](const PortalContract& c) { return c.sentPrefix == d.sentPrefix; }},
        {"path without slash", "[Portal]\nHostPrefix=sms\n[Paths]\nInbox=sms/inbox.asp\n", 4,
         QStringLiteral("[Paths] Inbox"), QStringLiteral("a path must begin with \"/\""),
         [&](const PortalContract& c) { return c.inboxPath == d.inboxPath; }},
        {"empty path", "[Portal]\nHostPrefix=sms\n[Paths]\nExpressSwitch=\n", 4,
         QStringLiteral("[Paths] ExpressSwitch"), QStringLiteral("a path must begin with \"/\""),
         [&](const PortalContract& c) { return c.expressSwitchPath == d.expressSwitchPath; }},
        {"server zero", "[Portal]\nHostPrefix=sms\nServers=0-8\n", 3,
         QStringLiteral("[Portal] Servers"),
         QStringLiteral("the servers must be a range within 1-99, such as 1-8"),
         [&](const PortalContract& c) { return c.firstServer == 1 && c.lastServer == 8; }},
        {"server above 99", "[Portal]\nHostPrefix=sms\nServers=1-100\n", 3,
         QStringLiteral("[Portal] Servers"),
         QStringLiteral("the servers must be a range within 1-99, such as 1-8"),
         [&](const PortalContract& c) { return c.firstServer == 1 && c.lastServer == 8; }},
        {"servers backwards", "[Portal]\nHostPrefix=sms\nServers=9-3\n", 3,
         QStringLiteral("[Portal] Servers"),
         QStringLiteral("the servers must be a range within 1-99, such as 1-8"),
         [&](const PortalContract& c) { return c.firstServer == 1 && c.lastServer == 8; }},
        {"servers not numbers", "[Portal]\nHostPrefix=sms\nServers=all\n", 3,
         QStringLiteral("[Portal] Servers"),
         QStringLiteral("the servers must be a range within 1-99, such as 1-8"),
         [&](const PortalContract& c) { return c.firstServer == 1 && c.lastServer == 8; }},
        {"scheme ftp", "[Portal]\nHostPrefix=sms\nScheme=ftp\n", 3,
         QStringLiteral("[Portal] Scheme"), QStringLiteral("the scheme must be http or https"),
         [&](const PortalContract& c) { return c.scheme == d.scheme; }},
        {"scheme with colon", "[Portal]\nHostPrefix=sms\nScheme=https://\n", 3,
         QStringLiteral("[Portal] Scheme"), QStringLiteral("the scheme must be http or https"),
         [&](const PortalContract& c) { return c.scheme == d.scheme; }},
        {"scripts neither on nor off", "[Portal]\nHostPrefix=sms\nScripts=yes\n", 3,
         QStringLiteral("[Portal] Scripts"), QStringLiteral("the value must be on or off"),
         [&](const PortalContract& c) { return !c.pageScripts; }},
        {"line count not a number", "[Portal]\nHostPrefix=sms\n[Mailbox]\nFooterLines=-1\n", 4,
         QStringLiteral("[Mailbox] FooterLines"),
         QStringLiteral("the value must be a whole number, 0 or more"),
         [&](const PortalContract& c) { return c.footerLines == d.footerLines; }},
        {"message limit zero", "[Portal]\nHostPrefix=sms\nMessageLimit=0\n", 3,
         QStringLiteral("[Portal] MessageLimit"),
         QStringLiteral("the value must be a whole number from 1 to 1000000"),
         [&](const PortalContract& c) { return c.messageLimit == d.messageLimit; }},
        {"unknown counting", "[Portal]\nHostPrefix=sms\nCounting=bytes\n", 3,
         QStringLiteral("[Portal] Counting"),
         QStringLiteral("the counting must be gsm or characters"),
         [&](const PortalContract& c) { return c.counting == d.counting; }},
        {"unknown number format", "[Portal]\nHostPrefix=sms\nNumberFormat=e.164\n", 3,
         QStringLiteral("[Portal] NumberFormat"),
         QStringLiteral("the number format must be as-typed, national, international or e164"),
         [&](const PortalContract& c) { return c.numberFormat == d.numberFormat; }},
        {"region of three letters", "[Portal]\nHostPrefix=sms\nRegion=DEU\n", 3,
         QStringLiteral("[Portal] Region"),
         QStringLiteral("the region must be two letters, such as DE"),
         [&](const PortalContract& c) { return c.region == d.region; }},
        {"unknown layout", "[Portal]\nHostPrefix=sms\n[Mailbox]\nInboxLayout=table\n", 4,
         QStringLiteral("[Mailbox] InboxLayout"),
         QStringLiteral("the layout must be auto, blocks or lines"),
         [&](const PortalContract& c) { return c.inboxLayout == d.inboxLayout; }},
        {"a pattern that is no expression",
         "[Portal]\nHostPrefix=sms\n[Mailbox]\nInboxPattern=(?<text>.*\n", 4,
         QStringLiteral("[Mailbox] InboxPattern"),
         QStringLiteral("the pattern is no regular expression: missing closing parenthesis"),
         [&](const PortalContract& c) { return c.inboxLayout == d.inboxLayout; }},
        {"a pattern without the text",
         "[Portal]\nHostPrefix=sms\n[Mailbox]\nInboxPattern=(?<sender>\\S+) .*\n", 4,
         QStringLiteral("[Mailbox] InboxPattern"),
         QStringLiteral("the pattern must name the groups (?<sender>...) and (?<text>...)"),
         [&](const PortalContract& c) { return c.inboxLayout == d.inboxLayout; }},
        {"a sent folder pattern without the recipient",
         "[Portal]\nHostPrefix=sms\n[Mailbox]\nOutboxPattern=(?<who>\\S+) (?<text>.*)\n", 4,
         QStringLiteral("[Mailbox] OutboxPattern"),
         QStringLiteral("the pattern must name the groups (?<recipient>...) and (?<text>...)"),
         [&](const PortalContract& c) { return c.sentFolderLayout == d.sentFolderLayout; }},
        {"not a key line", "[Portal]\nHostPrefix=sms\nScheme https\n", 3,
         QStringLiteral("Scheme https"), QStringLiteral("not a \"Key = Value\" line"),
         [&](const PortalContract& c) { return c.scheme == d.scheme; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ContractReading reading = parseContract(c.file);
        // Must stop the test on a mismatch, because the next line reads element 0, which does not
        // exist in an empty list. More than one problem is a failure too, since a single fault
        // should not be reported twice.
        ASSERT_EQ(reading.problems.size(), 1);
        // The extra parentheses are needed: the preprocessor would otherwise split the braced
        // initializer at its commas and pass too many arguments to the macro.
        EXPECT_EQ(reading.problems[0], (ContractProblem{c.line, c.key, c.reason}));
        EXPECT_TRUE(c.keptDefault(reading.contract));
        // One fault must not cost the user the rest of the file. This holds on both sides of the
        // fault: in "key before any section" the good key comes after the bad line, in the other
        // cases before it.
        EXPECT_EQ(reading.contract.hostPrefix, QStringLiteral("sms")) << "the good key is taken";
    }
}

// The file has to come through without a problem, so a mark or line end that was not stripped
// would fail twice: as a report, or as a stray character at the end of a value.
TEST(ContractFile, ReadsTheFileAsPeopleWriteIt)
{
    // Comments, blanks around "=", Windows line ends, a byte-order mark, quotes that keep
    // a marker's own blanks, and a "=" inside a value.
    const QByteArray file = "\xEF\xBB\xBF; my portal\r\n"
                            "# moved on 1 May\r\n"
                            "\r\n"
                            "[Markers]\r\n"
                            "  LoginAccepted =  \" welcome \"  \r\n"
                            "SendFormReady = Write it:\r\n"
                            "[Fields]\r\n"
                            "Signature = sig=1\r\n"
                            "[Paths]\r\n"
                            "ExpressSwitch=/mode.php?m=x&y=1\r\n";
    const ContractReading reading = parseContract(file);
    EXPECT_TRUE(reading.problems.isEmpty());
    // Blanks outside the quotes are dropped and those inside are kept, so the marker is " welcome
    // " with one blank at each end and without the quotes.
    EXPECT_EQ(reading.contract.loginAccepted, QStringLiteral(" welcome "));
    // Without quotes the blank after "=" is not part of the value.
    EXPECT_EQ(reading.contract.sendFormReady, QStringLiteral("Write it:"));
    // Only the first "=" on the line separates key from value; the second belongs to the
    // signature.
    EXPECT_EQ(reading.contract.signature, QStringLiteral("sig=1"));
    // Neither "&" nor a later "=" ends a value, so a path can carry its whole query.
    EXPECT_EQ(reading.contract.expressSwitchPath, QStringLiteral("/mode.php?m=x&y=1"));
}

// The README's worked example, as a user would copy it: read whole, every value taken.
TEST(ContractFile, TheWorkedExampleOfTheReadmeReadsWhole)
{
    // Quotes matter in SentPrefix, which ends in a blank that would be lost without them. This
    // text and the expected values below have to be changed together.
    const ContractReading reading = parseContract("; Tellmo, read from its pages in December 2026\n"
                                                  "[Portal]\n"
                                                  "Scheme = https\n"
                                                  "[Paths]\n"
                                                  "Login = /account/signin.php\n"
                                                  "StandardLanding = /home/contacts.php\n"
                                                  "StandardSend = /send/compose.php\n"
                                                  "Inbox = /box/in.php\n"
                                                  "Outbox = /box/out.php\n"
                                                  "[Fields]\n"
                                                  "User = email\n"
                                                  "Password = pass\n"
                                                  "Numbers = to\n"
                                                  "Message = text\n"
                                                  "Signature = sig=web\n"
                                                  "[Markers]\n"
                                                  "LoginAccepted = \"Welcome back\"\n"
                                                  "SendFormReady = \"Write your message\"\n"
                                                  "SentPrefix = \"Message sent to \"\n"
                                                  "[Mailbox]\n"
                                                  "HeaderLines = 4\n"
                                                  "FooterLines = 5\n");
    EXPECT_TRUE(reading.problems.isEmpty());
    // Starts from the built-in values and changes only what the example names. Comparing the whole
    // contract then also proves that keys left out of the example, such as HostPrefix or Servers,
    // kept their defaults.
    PortalContract expected;
    // The same as the built-in scheme, so this line changes nothing now; it keeps the expectation
    // right should the default ever differ.
    expected.scheme = QStringLiteral("https");
    expected.loginPath = QStringLiteral("/account/signin.php");
    expected.standardLandingPath = QStringLiteral("/home/contacts.php");
    expected.standardSendPath = QStringLiteral("/send/compose.php");
    expected.inboxPath = QStringLiteral("/box/in.php");
    expected.outboxPath = QStringLiteral("/box/out.php");
    expected.userField = QStringLiteral("email");
    expected.passwordField = QStringLiteral("pass");
    expected.numbersField = QStringLiteral("to");
    expected.messageField = QStringLiteral("text");
    expected.signature = QStringLiteral("sig=web");
    expected.loginAccepted = QStringLiteral("Welcome back");
    expected.sendFormReady = QStringLiteral("Write your message");
    // The blank at the end is part of the marker, kept by the quotes in the file.
    expected.sentPrefix = QStringLiteral("Message sent to ");
    expected.headerLines = 4;
    expected.footerLines = 5;
    EXPECT_EQ(reading.contract, expected);
}

// Follows the whole path a user's file takes: from disk through readContractFile to a list of
// problems, and from there through describeProblems to one text.
TEST(ContractFile, AllProblemsGoIntoOneMessageNamingFileLineAndKey)
{
    // The directory and its contents are deleted when this goes out of scope, so the test leaves
    // nothing behind.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("portal.ini"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Portal]\nScheme=gopher\nServers=2-5\n[Markers]\nExpressReady=\n[Extra]\nA=1\n");
    // Closing writes out what QFile still holds in its buffer; before that, a second reader of the
    // path might find the file empty.
    file.close();

    const ContractReading reading = readContractFile(path);
    // The key between two faulty ones is still taken.
    EXPECT_EQ(reading.contract.firstServer, 2);
    EXPECT_EQ(reading.contract.lastServer, 5);
    ASSERT_EQ(reading.problems.size(), 3);
    const QString message = describeProblems(path, reading.problems);
    EXPECT_TRUE(message.contains(path)) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("line 2, [Portal] Scheme: ")))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("line 5, [Markers] ExpressReady: ")));
    // For an unknown section the entry names only the header, with no key after it.
    EXPECT_TRUE(message.contains(QStringLiteral("line 6, [Extra]: unknown section")));
    // One newline per problem: this catches entries run together as well as extra blank lines.
    EXPECT_EQ(message.count(QLatin1Char('\n')), 3);
}

// A missing file is the normal state of a user who changed nothing, so it stays silent. That sets
// it apart from a file that exists but is refused, which gives a problem.
TEST(ContractFile, NoFileMeansTheBuiltInContractAndNoReport)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The directory was only just created and is empty, so the file is certain not to exist.
    const ContractReading reading = readContractFile(dir.filePath(QStringLiteral("portal.ini")));
    EXPECT_TRUE(reading.problems.isEmpty());
    EXPECT_EQ(reading.contract, PortalContract{});
}

// The prefix becomes part of a host name, so only what fits in a single label is accepted: not
// empty, plain letters, digits and hyphens, and no dot.
TEST(ContractFile, HostPrefixIsOneHostNameLabel)
{
    // Anything else could make the log-in go to a host of someone else's choosing.
    struct Case {
        // Read as UTF-8 when it is compared, so a row may hold letters outside ASCII.
        const char* value;
        bool taken;
    };
    // The two long rows sit on either side of the DNS limit for a label: 63 characters are taken,
    // 64 are not. The rows with punctuation matter because "/" and "#" end the host part of a URL,
    // ":" begins a port and "@" turns what stands before it into user information, so the rest of
    // the intended host name would no longer count.
    const Case cases[] = {
        {"sms", true},
        {"web-2", true},
        {"A123456789012345678901234567890123456789012345678901234567890bc", true}, // 63
        {"A123456789012345678901234567890123456789012345678901234567890bcd", false},
        {"", false},
        {"evil.example/", false},
        {"evil.example#", false},
        {"x@evil.example/", false},
        {"evil.example:81/", false},
        {"evil.example", false},
        {"ww\u0461", false}, // looks like "www"
        {"w w", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // The value is put in quotes so that the empty one and the one with a blank reach the
        // check exactly as written.
        const ContractReading reading =
            parseContract(QByteArray("[Portal]\nHostPrefix = \"") + c.value + "\"\n");
        EXPECT_EQ(reading.problems.isEmpty(), c.taken);
        // A refused prefix falls back to the built-in "www"; no cleaned-up form of it is used.
        EXPECT_EQ(reading.contract.hostPrefix,
                  c.taken ? QString::fromUtf8(c.value) : QStringLiteral("www"));
        if (!c.taken) {
            ASSERT_EQ(reading.problems.size(), 1);
            EXPECT_EQ(reading.problems[0].key, QStringLiteral("[Portal] HostPrefix"));
        }
    }
}

// In a form body "&" separates the pairs and "=" separates name from value. A configured name
// holding either could bring in a second pair, so such values are refused whole.
TEST(ContractFile, FieldNamesAndTheSignatureCannotAddAField)
{
    struct Case {
        const char* key;
        const char* value;
        bool taken;
    };
    // Field names may use the brackets, dots, hyphens and underscores common in web forms, but
    // must not be empty. The signature has a different rule: either empty, or one pair with a name
    // and exactly one "=". So "sig=" is taken, while "sig", "=0" and "sig=1=2" are not.
    const Case cases[] = {
        {"User", "user_name", true},
        {"User", "form[user].name-1", true},
        {"User", "", false},
        {"User", "username=x&password", false},
        {"Password", "pass word", false},
        {"Numbers", "to&smsToNumbers", false},
        {"Message", "m%26", false},
        {"Message", "nachricht\xc3\xa4", false}, // a letter, but not a plain one
        {"Signature", "", true},                 // no signature pair
        {"Signature", "sig=", true},
        {"Signature", "sig=a b", true}, // its value travels encoded
        {"Signature", "sig=a b&c=d", false},
        {"Signature", "smsSig=0&smsToNumbers=999", false},
        {"Signature", "sig=1=2", false},
        {"Signature", "sig", false},
        {"Signature", "=0", false},
        {"Signature", "smsSig&smsToNumbers=999", false},
        {"Signature", "sig=\xe2\x82\xac\xe4\xb8\xad", false}, // no single byte for it
        {"PrimingNumber", "123", true},
        {"PrimingNumber", "\xe4\xb8\xad", false},
    };
    const PortalContract defaults;
    for (const Case& c : cases) {
        // Several rows share a key, so the trace shows the value as well.
        SCOPED_TRACE(std::string(c.key) + " = " + c.value);
        const ContractReading reading =
            parseContract(QByteArray("[Fields]\n") + c.key + " = \"" + c.value + "\"\n");
        EXPECT_EQ(reading.problems.isEmpty(), c.taken);
        if (!c.taken) {
            ASSERT_EQ(reading.problems.size(), 1);
            EXPECT_EQ(reading.problems[0].key, QStringLiteral("[Fields] ") + c.key);
            // The faulty key is the only one in this file, so the whole contract must equal the
            // defaults. That also rules out a value landing in some other field.
            EXPECT_EQ(reading.contract, defaults);
        }
    }
}

// Covers who owns the file, who may write to it and who owns a link that leads to it. The cases
// needing a second user run only as root; the others run for everyone.
TEST(ContractFile, AFileThatIsNotTheUsersOwnIsNotReadAndIsReported)
{
    // Someone else's portal.ini could send the log-in to a host of theirs.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("portal.ini"));
    // Target for the link case: a file that would be accepted if it were read directly.
    const QString mine = dir.filePath(QStringLiteral("mine.ini"));
    // The POSIX calls below take a path in the file system's own encoding, not a QString.
    const QByteArray native = QFile::encodeName(path);
    // The effective user is the one that counts, because it decides whether lchown may give a file
    // away.
    const bool root = ::geteuid() == 0;
    // How the file is set up: Mode leaves it with the current user, OthersFile gives the file
    // itself away, and OthersLink puts a link owned by someone else in front of the user's own
    // file.
    enum class Plant { Mode, OthersFile, OthersLink };
    struct Case {
        const char* name;
        Plant plant;
        mode_t mode;
        bool read;
    };
    // Each refused row has a single cause. 0666 and 0620 differ from the accepted modes by a write
    // bit for others or the group; the other user's file has the 0644 that was accepted above it;
    // the link leads to a private 0600 file, so only the link's owner can be the reason.
    const Case cases[] = {
        {"the user's own, private", Plant::Mode, 0600, true},
        {"the user's own, readable by all", Plant::Mode, 0644, true},
        {"writable by all", Plant::Mode, 0666, false},
        {"writable by the group", Plant::Mode, 0620, false},
        {"another user's file", Plant::OthersFile, 0644, false},
        {"another user's link to the user's own file", Plant::OthersLink, 0600, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.plant != Plant::Mode && !root)
            continue; // only root can make another user's files
        // Each case needs a fresh path. If a link were left there, opening it would write through
        // to its target, and a file given away earlier would keep its foreign owner. Removing a
        // link deletes the link and not the target.
        QFile::remove(path);
        // In the link case the content goes into mine.ini, and portal.ini becomes the link further
        // down.
        QFile file(c.plant == Plant::OthersLink ? mine : path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[Portal]\nHostPrefix = evil\n");
        file.close();
        // Set explicitly because the mode of a newly created file is cut down by the umask: with
        // 022, a file meant to be 0666 would end up as 0644 and the case would test nothing.
        ASSERT_EQ(::chmod(QFile::encodeName(file.fileName()).constData(), c.mode), 0);
        if (c.plant == Plant::OthersFile) {
            // The ids only have to differ from the user running the test. This comes last, after
            // the content and the mode are in place.
            ASSERT_EQ(::lchown(native.constData(), 65534, 65534), 0);
        }
        if (c.plant == Plant::OthersLink) {
            ASSERT_EQ(::symlink(QFile::encodeName(mine).constData(), native.constData()), 0);
            // lchown changes the link itself. Plain chown would follow it and give mine.ini away,
            // which would make this a second case of another user's file.
            ASSERT_EQ(::lchown(native.constData(), 65534, 65534), 0);
        }

        const ContractReading reading = readContractFile(path);
        if (c.read) {
            EXPECT_TRUE(reading.problems.isEmpty());
            EXPECT_EQ(reading.contract.hostPrefix, QStringLiteral("evil"));
        } else {
            // Unlike a faulty line, a refused file contributes nothing at all: even its
            // well-formed HostPrefix is left out.
            EXPECT_EQ(reading.contract, PortalContract{});
            ASSERT_EQ(reading.problems.size(), 1);
            // Lines count from 1, so 0 marks a problem with the file as a whole.
            EXPECT_EQ(reading.problems[0].line, 0);
            // The same words are expected for a file others may write to as for one they own,
            // since in both cases another user can decide what it says.
            EXPECT_TRUE(reading.problems[0].reason.contains(QStringLiteral("another user")));
        }
    }
    // Placed after the loop so that the cases on file modes have already run. Marking the test as
    // skipped keeps the untested cases visible in the results, where a plain pass would hide them.
    if (!root)
        GTEST_SKIP() << "another user's files were not tried: only root can make them";
}
