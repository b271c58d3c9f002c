// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes as an sms: link handed to the program by a browser: whatever the link
// holds, what it puts into the strip is a number of digits (with a leading "+") and one line
// of text, and what that text costs is counted without fault.

#include "fuzz_support.h"
#include "instance/sms_link.h"
#include "portal/message_cost.h"

#include <QByteArray>
#include <QRegularExpression>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString link =
        QStringLiteral("sms:") +
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const instance::SmsLink read = instance::readSmsLink(link);
    if (!read.problem.isEmpty())
        return 0;
    static const QRegularExpression kNumber(QStringLiteral("^\\+?[0-9]+$"));
    for (const QString& number : read.numbers)
        fuzz::check(kNumber.match(number).hasMatch(), "a number is digits with a leading +");
    fuzz::check(!read.body.contains(QLatin1Char('\n')) && !read.body.contains(QLatin1Char('\r')),
                "the body is one line");

    const portal::MessageCost cost = portal::messageCost(read.body);
    fuzz::check(cost.characters == read.body.toUcs4().size(), "every character is counted");
    fuzz::check((cost.characters == 0) == (cost.parts == 0), "a message has parts, none has none");
    fuzz::check(cost.parts <= cost.characters, "a part holds a character at least");
    fuzz::check((cost.encoding == portal::MessageEncoding::Unicode) == !cost.unicodeCause.isEmpty(),
                "a Unicode message names its cause");
    return 0;
}
