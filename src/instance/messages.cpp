// SPDX-License-Identifier: GPL-3.0-or-later
#include "instance/messages.h"

#include "instance/sms_link.h"
#include "portal/reply_reading.h"

#include <QDateTime>
#include <QJsonArray>
#include <QRegularExpression>

#include <optional>

namespace instance {
namespace {

// Turns requests and answers into JSON objects and back, so that both ends of a connection share
// one set of keys and words. A start builds its request here and writes it; the running copy
// passes the line to readRequest() and acts on the kind it finds. The answers go back the same
// way, built by the ...Answer() functions and read by readAnswer(). The "request" or "answer"
// field names the kind, and the kind decides which other fields are looked at. Both readers start
// from Kind::Unknown and leave it so when a line does not fit. Nothing is remembered between
// calls.
const QString kRequest = QStringLiteral("request");
const QString kAnswer = QStringLiteral("answer");
const QString kNumbers = QStringLiteral("numbers");
const QString kNumber = QStringLiteral("number");
const QString kMessage = QStringLiteral("message");
const QString kMessages = QStringLiteral("messages");
// The longest message a link's filling carries (as long as a link may be).
constexpr qsizetype kLongestFilling = 64 * 1024;
const QString kOutcome = QStringLiteral("outcome");
const QString kReason = QStringLiteral("reason");
const QString kTime = QStringLiteral("time");
const QString kAccount = QStringLiteral("account");
const QString kWaitingList = QStringLiteral("waitingList");

// The outcomes a "sent" answer can be read back as. kindNamed() looks only at this list, so a kind
// left out of it makes readAnswer() give Unknown.
constexpr portal::SendReport::Kind kSendKinds[] = {
    portal::SendReport::Kind::Sent, portal::SendReport::Kind::Refused,
    portal::SendReport::Kind::Failed, portal::SendReport::Kind::Unsure,
    portal::SendReport::Kind::NotSent};
// The same for "login" answers: a kind sent by loginAnswer() but not listed here would not be
// recognised by readAnswer().
constexpr portal::LoginOutcome::Kind kLoginKinds[] = {
    portal::LoginOutcome::Kind::Accepted,      portal::LoginOutcome::Kind::Refused,
    portal::LoginOutcome::Kind::Unreachable,   portal::LoginOutcome::Kind::CertificateRefused,
    portal::LoginOutcome::Kind::TimedOut,      portal::LoginOutcome::Kind::PortalChanged,
    portal::LoginOutcome::Kind::SentElsewhere, portal::LoginOutcome::Kind::NoHttps};

template <class Kind, std::size_t N>
std::optional<Kind> kindNamed(const QString& word, const Kind (&kinds)[N])
{
    // Compares with the very word outcomeWord() gives the writing side, so no second table of
    // words has to be kept in step.
    for (const Kind kind : kinds) {
        if (portal::outcomeWord(kind) == word)
            return kind;
    }
    return std::nullopt;
}

QJsonObject answer(const char* kind, QJsonObject fields = {})
{
    // Set last, so the kind given here wins over a field of the same name.
    fields.insert(kAnswer, QLatin1String(kind));
    return fields;
}

} // namespace

QJsonObject showRequest()
{
    return {{kRequest, QStringLiteral("show")}};
}

// The text travels once, whatever the count of numbers; readRequest() repeats it for each of them.
QJsonObject sendRequest(const QStringList& numbers, const QString& message)
{
    return {{kRequest, QStringLiteral("send")},
            {kNumbers, QJsonArray::fromStringList(numbers)},
            {kMessage, message}};
}

QJsonObject sendRequest(const QStringList& numbers, const QStringList& messages)
{
    // With "Hi", "Hi", "Hi" the first text counts 3 of 3, so one "message" goes out; with "Hi",
    // "Hi", "Yo" it counts 2 of 3 and the list is sent whole. The test for an empty list comes
    // first because constFirst() needs an element; an empty list goes out as an empty "messages".
    if (!messages.isEmpty() && messages.count(messages.constFirst()) == messages.size())
        return sendRequest(numbers, messages.constFirst());
    return {{kRequest, QStringLiteral("send")},
            {kNumbers, QJsonArray::fromStringList(numbers)},
            {kMessages, QJsonArray::fromStringList(messages)}};
}

// Nothing is checked on this side; the limits on a filling are applied by readRequest() in the
// running copy.
QJsonObject fillRequest(const QString& number, const QString& message)
{
    return {{kRequest, QStringLiteral("fill")}, {kNumber, number}, {kMessage, message}};
}

namespace {

// Every value of an array of texts; nothing when one is no text.
std::optional<QStringList> texts(const QJsonValue& value)
{
    // An empty array is still an array and gives an empty list, which is different from nothing.
    if (!value.isArray())
        return std::nullopt;
    QStringList read;
    for (const QJsonValue& text : value.toArray()) {
        // One wrong element spoils the whole list: leaving it out would shift the later texts
        // against the numbers they belong to.
        if (!text.isString())
            return std::nullopt;
        read << text.toString();
    }
    return read;
}

} // namespace

QJsonObject inboxRequest()
{
    return {{kRequest, QStringLiteral("inbox")}};
}

QJsonObject placesRequest()
{
    return {{kRequest, QStringLiteral("places")}};
}

// Fills the lists only after the checks of a kind have passed, so a refused line comes back as an
// empty Request of kind Unknown, which SingleInstance answers with "failed".
Request readRequest(const QJsonObject& line)
{
    Request request;
    // A missing field, or one that is no text, reads as an empty string and so matches no kind.
    const QString kind = line.value(kRequest).toString();
    if (kind == QLatin1String("show")) {
        request.kind = Request::Kind::Show;
    } else if (kind == QLatin1String("inbox")) {
        request.kind = Request::Kind::Inbox;
    } else if (kind == QLatin1String("places")) {
        request.kind = Request::Kind::Places;
    } else if (kind == QLatin1String("send")) {
        const std::optional<QStringList> numbers = texts(line.value(kNumbers));
        if (!numbers)
            return {};
        std::optional<QStringList> messages;
        // A shared "message" is looked for first and is repeated to the count of numbers: two
        // numbers and "Hi" give "Hi", "Hi". Only without it is "messages" read.
        if (line.value(kMessage).isString())
            messages = QStringList(numbers->size(), line.value(kMessage).toString());
        else
            messages = texts(line.value(kMessages));
        // Numbers and messages are paired by position, so lists of different lengths, such as 3
        // numbers with 2 messages, are refused whole.
        if (!messages || messages->size() != numbers->size())
            return {};
        request.numbers = *numbers;
        request.messages = *messages;
        request.kind = Request::Kind::Send;
    } else if (kind == QLatin1String("fill") && line.value(kNumber).isString() &&
               line.value(kMessage).isString()) {
        // What a link may put into the strip, as a start reads it from the link: a number of
        // digits (with a leading "+"), and a message of one line.
        static const QRegularExpression kLinkNumber(QStringLiteral("^\\+?[0-9]*$"));
        const QString number = line.value(kNumber).toString();
        const QString message = line.value(kMessage).toString();
        // Line breaks are looked for separately because holdsControlCharacters() lets them pass.
        // The number may be empty, as a link can carry a message and no recipient.
        if (!kLinkNumber.match(number).hasMatch() || message.size() > kLongestFilling ||
            message.contains(QLatin1Char('\n')) || message.contains(QLatin1Char('\r')) ||
            holdsControlCharacters(message))
            return {};
        // Lists of one element, which SingleInstance reads back with value(0).
        request.numbers = {number};
        request.messages = {message};
        request.kind = Request::Kind::Fill;
    }
    return request;
}

QJsonObject shownAnswer()
{
    return answer("shown");
}

QJsonObject declinedAnswer(const QString& reason)
{
    return answer("declined", {{kReason, reason}});
}

QJsonObject acceptedAnswer()
{
    return answer("accepted");
}

QJsonObject sendingAnswer(const QString& number)
{
    return answer("sending", {{kNumber, number}});
}

// The time is written with its offset from UTC, for example 14:30:00.000+02:00, so that it names
// the same moment whatever time zone the reader has. A plain local time would be written without
// an offset.
QJsonObject sentAnswer(const portal::SendReport& report)
{
    return answer(
        "sent",
        {{kNumber, report.number},
         {kOutcome, portal::outcomeWord(report.kind)},
         {kReason, report.reason},
         {kTime,
          report.time.toOffsetFromUtc(report.time.offsetFromUtc()).toString(Qt::ISODateWithMs)}});
}

QJsonObject loginAnswer(const portal::LoginOutcome& outcome)
{
    return answer("login",
                  {{kOutcome, portal::outcomeWord(outcome.kind)}, {kReason, outcome.reason}});
}

QJsonObject failedAnswer(const QString& reason)
{
    return answer("failed", {{kReason, reason}});
}

// Keeps the order of the list it is given. A message whose moment is not valid gets an empty
// "when", which reads back as not valid again.
QJsonObject inboxAnswer(const QString& account, const QList<portal::InboxMessage>& messages)
{
    QJsonArray all;
    for (const portal::InboxMessage& message : messages)
        all.append(
            QJsonObject{{QStringLiteral("sender"), message.sender},
                        {QStringLiteral("time"), message.time},
                        {QStringLiteral("when"), message.when.toString(Qt::ISODate)},
                        {QStringLiteral("text"), message.text},
                        {QStringLiteral("lines"), QJsonArray::fromStringList(message.lines)}});
    return answer("inbox", {{kAccount, account}, {kMessages, all}});
}

QJsonObject placesAnswer(const QString& waitingList)
{
    return answer("places", {{kWaitingList, waitingList}});
}

// The kind is set only once the fields it needs have been read, so callers should look at it
// before anything else.
Answer readAnswer(const QJsonObject& line)
{
    Answer read;
    const QString kind = line.value(kAnswer).toString();
    // Read before the kind is known, since several kinds share these two fields; they can
    // therefore be filled even when the kind stays Unknown.
    read.reason = line.value(kReason).toString();
    read.number = line.value(kNumber).toString();
    if (kind == QLatin1String("shown")) {
        read.kind = Answer::Kind::Shown;
    } else if (kind == QLatin1String("declined")) {
        read.kind = Answer::Kind::Declined;
    } else if (kind == QLatin1String("accepted")) {
        read.kind = Answer::Kind::Accepted;
    } else if (kind == QLatin1String("sending")) {
        read.kind = Answer::Kind::Sending;
    } else if (kind == QLatin1String("failed")) {
        read.kind = Answer::Kind::Failed;
    } else if (kind == QLatin1String("sent")) {
        const auto outcome = kindNamed(line.value(kOutcome).toString(), kSendKinds);
        const QDateTime time =
            QDateTime::fromString(line.value(kTime).toString(), Qt::ISODateWithMs);
        // A send's report needs both a known outcome and a readable time; otherwise the answer
        // stays Unknown instead of carrying a half-filled report.
        if (outcome && time.isValid()) {
            read.kind = Answer::Kind::Sent;
            read.report = portal::SendReport{};
            read.report.number = read.number;
            read.report.kind = *outcome;
            read.report.reason = read.reason;
            read.report.time = time;
        }
    } else if (kind == QLatin1String("inbox") && line.value(kMessages).isArray()) {
        read.account = line.value(kAccount).toString();
        // Read leniently, unlike the lists of a request: an element that is no object, or lacks a
        // field, still gives a message, with those fields empty.
        for (const QJsonValue& value : line.value(kMessages).toArray()) {
            const QJsonObject message = value.toObject();
            QStringList lines;
            for (const QJsonValue& text : message.value(QStringLiteral("lines")).toArray())
                lines << text.toString();
            read.inbox << portal::InboxMessage{
                message.value(QStringLiteral("sender")).toString(),
                message.value(QStringLiteral("time")).toString(),
                QDateTime::fromString(message.value(QStringLiteral("when")).toString(),
                                      Qt::ISODate),
                message.value(QStringLiteral("text")).toString(), lines};
        }
        read.kind = Answer::Kind::Inbox;
    } else if (kind == QLatin1String("places") && line.value(kWaitingList).isString() &&
               !line.value(kWaitingList).toString().isEmpty()) {
        // The path was tested above, so an answer of kind Places has one that is not empty.
        read.waitingList = line.value(kWaitingList).toString();
        read.kind = Answer::Kind::Places;
    } else if (kind == QLatin1String("login")) {
        // An outcome word that is not in kLoginKinds leaves the answer Unknown.
        if (const auto outcome = kindNamed(line.value(kOutcome).toString(), kLoginKinds)) {
            read.kind = Answer::Kind::LoginEnded;
            read.login = {*outcome, read.reason};
        }
    }
    return read;
}

} // namespace instance
