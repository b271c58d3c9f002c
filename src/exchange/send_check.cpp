// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/send_check.h"

#include "exchange/single_byte_text.h"

namespace exchange {
// Checks a send request and reports the first problem as text, an empty problem meaning that it
// passed. checkSend() runs the other checks in order: the counts first, then each number together
// with its message. What it hands back is the checked form of both, not the text it was given.
PhoneNumber checkSendNumber(const QString& given)
{
    if (given.trimmed().isEmpty())
        return {QString(), QStringLiteral("a number is empty")};
    if (holdsControlOrFormatCharacter(given))
        return {QString(), QStringLiteral("the number '%1' holds a control character").arg(given)};
    return checkPhoneNumber(given.normalized(QString::NormalizationForm_C));
}

QString sendMessageProblem(const QString& message, int limit)
{
    if (message.isEmpty())
        return QStringLiteral("the message is empty");
    // size() counts UTF-16 units, so a character stored as a surrogate pair counts twice. A
    // message of exactly `limit` units passes.
    if (message.size() > limit)
        return QStringLiteral("the message is longer than the %1 characters the portal takes")
            .arg(limit);
    if (const QString outside = charactersOutsideSingleByteSet(message); !outside.isEmpty())
        return QStringLiteral("the message holds characters the portal cannot carry: %1")
            .arg(spacedCharacters(outside));
    return {};
}

QString sendRequestProblem(qsizetype numbers, qsizetype messages)
{
    if (numbers == 0)
        return QStringLiteral("no number to send to");
    if (numbers > kMostNumbersPerSend)
        return QStringLiteral("%1 numbers in one request; at most %2 are taken")
            .arg(numbers)
            .arg(kMostNumbersPerSend);
    if (messages != numbers)
        return QStringLiteral("not one message for each number");
    return {};
}

CheckedSend checkSend(const QStringList& numbers, const QStringList& messages, int messageLimit)
{
    CheckedSend checked;
    // Equal counts are what let the loop below use one index for both lists.
    checked.problem = sendRequestProblem(numbers.size(), messages.size());
    if (!checked.problem.isEmpty())
        return checked;
    for (qsizetype i = 0; i < numbers.size(); ++i) {
        const PhoneNumber number = checkSendNumber(numbers.at(i));
        if (!number.problem.isEmpty()) {
            checked.problem = number.problem;
            break;
        }
        // Composed before it is measured: an "e" with a combining acute accent counts as one
        // character, not two.
        const QString composed = messages.at(i).normalized(QString::NormalizationForm_C);
        checked.problem = sendMessageProblem(composed, messageLimit);
        if (!checked.problem.isEmpty())
            break;
        checked.numbers << number.plain;
        checked.messages << composed;
    }
    // If the third pair fails, the two already accepted are dropped too, so a caller never gets
    // part of a request.
    if (!checked.problem.isEmpty()) {
        checked.numbers.clear();
        checked.messages.clear();
    }
    return checked;
}

} // namespace exchange
