// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes as what a program of the user's writes to the running copy's socket, one
// JSON object a line: every line reads as a request or as nothing, and a send request
// passes the send check only with at most the allowed numbers, each plain digits, and a
// message the portal takes. Answers read back the same way.

#include "exchange/send_check.h"
#include "fuzz_support.h"
#include "instance/messages.h"

#include <QByteArray>
#include <QJsonDocument>

#include <algorithm>

namespace {

bool isPlainNumber(const QString& number)
{
    const QString digits = number.startsWith(QLatin1Char('+')) ? number.mid(1) : number;
    return !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    constexpr int kLimit = 160;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const QByteArray& raw : bytes.split('\n')) {
        const QJsonDocument line = QJsonDocument::fromJson(raw);
        if (!line.isObject())
            continue;
        const instance::Request request = instance::readRequest(line.object());
        if (request.kind == instance::Request::Kind::Send) {
            const exchange::CheckedSend checked =
                exchange::checkSend(request.numbers, request.messages, kLimit);
            if (checked.problem.isEmpty()) {
                fuzz::check(!checked.numbers.isEmpty() &&
                                checked.numbers.size() <= exchange::kMostNumbersPerSend,
                            "a checked request names 1 to the allowed numbers");
                fuzz::check(checked.numbers.size() == request.numbers.size(),
                            "every number asked for is checked");
                fuzz::check(
                    std::all_of(checked.numbers.begin(), checked.numbers.end(), isPlainNumber),
                    "every checked number is plain digits");
                fuzz::check(checked.messages.size() == checked.numbers.size(),
                            "one checked message for each number");
                fuzz::check(std::all_of(checked.messages.begin(), checked.messages.end(),
                                        [](const QString& message) {
                                            return !message.isEmpty() && message.size() <= kLimit;
                                        }),
                            "every checked message is within the limit");
            } else {
                fuzz::check(checked.numbers.isEmpty() && checked.messages.isEmpty(),
                            "a refused request carries nothing on");
            }
        } else {
            fuzz::check(request.numbers.isEmpty() || request.kind == instance::Request::Kind::Fill,
                        "only a send or a link's filling names numbers");
        }
        const instance::Answer answer = instance::readAnswer(line.object());
        if (answer.kind == instance::Answer::Kind::Sent)
            fuzz::check(answer.report.time.isValid(), "a told outcome has its time");
    }
    return 0;
}
