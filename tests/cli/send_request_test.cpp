// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/exit_codes.h"
#include "cli/send_request.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

// Feeds argument lists and an in-memory standard input to cli::parseSendRequest, which returns
// either a complete SendRequest or a CommandEnd with a kind, an exit code and a text. One test
// takes the requests that parse, the other the ends, where it also checks how far the input was
// read. This helper puts the program's name in front, as in a real argument list.
QStringList sendArguments(const QStringList& options)
{
    return QStringList{QStringLiteral("quorvalis")} << options;
}

// Standard input holds the password line and the message; a mistake in splitting them
// would post a password as a message.
TEST(SendRequest, TheNumbersTheMessageAndThePasswordFromArgumentsAndInput)
{
    struct Case {
        QStringList options;
        QByteArray input;
        // The most characters a message may have, handed to the parser.
        int limit;
        QStringList numbers;
        QString message;
        // No value means --password-stdin was not given, which differs from an empty password.
        std::optional<QString> password;
    };
    // In the second row the password is the first line without its "\r\n"; the message is the
    // rest, keeping the line end between its lines and losing the last one. In the third row
    // --message supplies the text, so the input holds only the password, which needs no line end.
    const Case cases[] = {
        {{QStringLiteral("--to"), QStringLiteral("+1 (555) 0100"), QStringLiteral("--to"),
          QStringLiteral("2")},
         "hello\n",
         20,
         {QStringLiteral("+15550100"), QStringLiteral("2")},
         QStringLiteral("hello"),
         std::nullopt},
        {{QStringLiteral("--to"), QStringLiteral("1"), QStringLiteral("--password-stdin")},
         "secret\r\nline one\nline two\r\n",
         20,
         {QStringLiteral("1")},
         QStringLiteral("line one\nline two"),
         QStringLiteral("secret")},
        {{QStringLiteral("--to"), QStringLiteral("1"), QStringLiteral("--password-stdin"),
          QStringLiteral("--message"), QStringLiteral("hi")},
         "secret",
         20,
         {QStringLiteral("1")},
         QStringLiteral("hi"),
         QStringLiteral("secret")},
        // Composed before it is measured: three characters, within a limit of three.
        {{QStringLiteral("--to"), QStringLiteral("1"), QStringLiteral("--message"),
          QStringLiteral("Zoe\u0308")},
         {},
         3,
         {QStringLiteral("1")},
         QStringLiteral("Zo\u00EB"),
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.join(u' ').toStdString());
        // QBuffer works on the array it is pointed to, so a changeable copy is made that outlives
        // it; the table row is const.
        QByteArray bytes = c.input;
        QBuffer input(&bytes);
        ASSERT_TRUE(input.open(QIODevice::ReadOnly));
        const auto parsed = cli::parseSendRequest(sendArguments(c.options), c.limit, input);
        const auto* request = std::get_if<cli::SendRequest>(&parsed);
        // The text after << is evaluated only when the check fails, which is when the result holds
        // a CommandEnd.
        ASSERT_NE(request, nullptr) << std::get<cli::CommandEnd>(parsed).text.toStdString();
        EXPECT_EQ(request->numbers, c.numbers);
        EXPECT_EQ(request->message, c.message);
        EXPECT_EQ(request->password, c.password);
    }
}

TEST(SendRequest, EndsBeforeAnythingIsSentAndReadsNoFurtherThanTheLimitNeeds)
{
    struct Case {
        QStringList options;
        QByteArray input;
        cli::CommandEnd::Kind kind;
        int exitCode;
        const char* text;
    };
    // With a limit of 5, a sixth character already shows that the message is too long, so the 1
    // MiB input of the first row must stay mostly unread. A user name of one space counts as
    // empty. Help is an end too, but with the exit code for success.
    const Case cases[] = {
        {{QStringLiteral("--to"), QStringLiteral("1")},
         QByteArray(1 << 20, 'a'),
         cli::CommandEnd::Kind::Usage,
         cli::kExitUsage,
         "the message is longer than the 5 characters the portal takes"},
        {{QStringLiteral("--to"), QStringLiteral("1")},
         "\xFF\n",
         cli::CommandEnd::Kind::Usage,
         cli::kExitUsage,
         "standard input is not UTF-8 text"},
        {{QStringLiteral("--to"), QStringLiteral("1"), QStringLiteral("--message"),
          QStringLiteral("hi"), QStringLiteral("--user"), QStringLiteral(" ")},
         {},
         cli::CommandEnd::Kind::Usage,
         cli::kExitUsage,
         "--user: the e-mail address is empty"},
        {{QStringLiteral("--help")},
         {},
         cli::CommandEnd::Kind::Help,
         cli::kExitOk,
         "Usage: quorvalis send [options]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QByteArray bytes = c.input;
        QBuffer input(&bytes);
        ASSERT_TRUE(input.open(QIODevice::ReadOnly));
        const auto parsed = cli::parseSendRequest(sendArguments(c.options), 5, input);
        const auto* end = std::get_if<cli::CommandEnd>(&parsed);
        ASSERT_NE(end, nullptr);
        EXPECT_EQ(end->kind, c.kind);
        EXPECT_EQ(end->exitCode, c.exitCode);
        // Only a part of the text is compared, as the help goes on after its usage line.
        EXPECT_TRUE(end->text.contains(QString::fromUtf8(c.text))) << end->text.toStdString();
        // A password line and six characters of eight bytes at the most.
        EXPECT_LE(input.pos(), 4096 + 8 * 6 + 1);
    }
}

} // namespace
