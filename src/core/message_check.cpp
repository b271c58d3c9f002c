// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/message_check.h"

#include "exchange/single_byte_text.h"
#include "platform/charset.h"
#include "records/contact_book.h"
#include "records/io_error.h"
#include "records/template_text.h"

#include <QStringList>

#include <variant>

namespace core {
namespace {

using Kind = Refusal::Kind;

MessageCheck refused(Refusal refusal)
{
    MessageCheck check;
    check.refusal = std::move(refusal);
    return check;
}

// Sets the two fields all kinds share; the caller adds what its kind needs (numberProblem,
// characters, ioError or cost), and the others keep their defaults.
Refusal refusalOf(Kind kind, const QString& number)
{
    Refusal refusal;
    refusal.kind = kind;
    refusal.number = number;
    return refusal;
}

// The number's own parts of the check, but for its characters, which are judged with the
// message's: nothing when it may go.
std::optional<Refusal> numberFault(const QString& given, const QString& composed)
{
    // Trimmed for this test only: a number of spaces alone counts as empty, while spaces around
    // digits are left for the later steps.
    if (composed.trimmed().isEmpty())
        return refusalOf(Kind::NumberEmpty, given);
    if (exchange::holdsControlOrFormatCharacter(composed))
        return refusalOf(Kind::NumberControl, given);
    return std::nullopt;
}

// Both texts are expected composed: an "e" followed by a combining acute is then looked up as the
// one character "é". `given` is only for the refusal. checkNumber passes an empty message, so
// there the fault can only be the number's.
std::optional<Refusal> charactersFault(const QString& given, const QString& number,
                                       const QString& message)
{
    const QString outside = platform::charactersOutsideAnsi(number + message);
    if (outside.isEmpty())
        return std::nullopt;
    Refusal refusal = refusalOf(Kind::CharactersNotCarried, given);
    refusal.characters = outside;
    // Asked again for the number alone, so that refusalReason can tell whose characters they are:
    // when this is empty, they are the message's.
    refusal.numberCharacters = platform::charactersOutsideAnsi(number);
    return refusal;
}

// The number in the portal's form, or why none can be made of it.
std::variant<QString, Refusal> formed(const QString& given, const QString& number,
                                      const portal::PortalContract& contract)
{
    const portal::PortalNumber posted = portal::portalNumber(number, contract);
    if (posted.usable())
        return posted.posted;
    Refusal refusal = refusalOf(Kind::NumberUnusable, given);
    refusal.numberProblem = posted.problem;
    return refusal;
}

// What a number is matched to a contact's by. Where the portal wants a form of its own the
// region is known, so "0151 2345 6789" and "+49 151 23456789" are one number; E.164 is
// the form that tells it whatever the portal's form is. Posted as typed, a number has its
// digits and a leading "+" only. A number that cannot be formed keeps its digits, so a
// contact saved the same way still matches.
QString matchKey(const QString& written, const portal::PortalContract& contract)
{
    // No country is worked out here: "+49 151 23456789" gives "+4915123456789" and "0151 2345
    // 6789" gives "015123456789", which do not match.
    if (contract.numberFormat == portal::NumberFormat::AsTyped)
        return records::matchableNumber(written);
    // A copy, because the caller's contract still decides the form that is posted; all but the
    // number format carries over.
    portal::PortalContract comparable = contract;
    comparable.numberFormat = portal::NumberFormat::E164;
    const portal::PortalNumber formedNumber = portal::portalNumber(written, comparable);
    return records::matchableNumber(formedNumber.usable() ? formedNumber.posted : written);
}

// Both numbers go through matchKey with the same contract, so their keys are comparable. The first
// match in the book's order wins; a contact without a name is passed over, so a later one with the
// same number can still give its name.
std::optional<QString> nameFor(const QString& number, const QList<exchange::ContactEntry>& book,
                               const portal::PortalContract& contract)
{
    const QString wanted = matchKey(number, contract);
    // Without this, a number that leaves no key would match the first named contact whose number
    // leaves none either.
    if (wanted.isEmpty())
        return std::nullopt;
    for (const exchange::ContactEntry& contact : book) {
        if (!contact.name.isEmpty() && matchKey(contact.number, contract) == wanted)
            return contact.name;
    }
    return std::nullopt;
}

// Why a number cannot be posted in the portal's form, as the command line has always said.
QString numberProblemText(const QString& given, portal::PortalNumber::Problem problem)
{
    using Problem = portal::PortalNumber::Problem;
    const QString head = QStringLiteral("'%1' cannot be a phone number: ").arg(given);
    switch (problem) {
    case Problem::None:
        break;
    case Problem::NotANumber:
        return QStringLiteral("'%1' is not a phone number").arg(given);
    case Problem::UnknownCountry:
        return head + QStringLiteral("its country is not known (begin it with + and the "
                                     "country code, or set Region in portal.ini)");
    case Problem::TooShort:
        return head + QStringLiteral("it is too short");
    case Problem::TooLong:
        return head + QStringLiteral("it is too long");
    case Problem::WrongLength:
        return head + QStringLiteral("no number of its country has that length");
    }
    // Reached for Problem::None. The switch has no default label, so a compiler can warn when a
    // new Problem has no text.
    return QStringLiteral("'%1' cannot be a phone number").arg(given);
}

QString notCarried(const QString& what, const QString& characters)
{
    // One arg call fills both places: `what` may hold the number as the user typed it, and in
    // chained calls a "%2" in it would be taken for a place to fill.
    return QStringLiteral("%1 holds characters the portal cannot carry: %2")
        .arg(what, exchange::spacedCharacters(characters));
}

} // namespace

ContactsRead BookNames::read()
{
    records::ContactBook book;
    QStringList names;
    try {
        book.loadPhones([&names](const QString& name) { names << name; });
    } catch (const records::IoError& error) {
        // Names gathered before the error are dropped, so a book read halfway is not used for
        // matching.
        return {{}, error.text()};
    }
    ContactsRead read;
    // A name and its phone belong together by index alone, so `names` has to keep the order in
    // which loadPhones gave them.
    for (int i = 0; i < names.size(); ++i)
        read.contacts << exchange::ContactEntry{names.at(i), book.phone(i)};
    return read;
}

// Uses checkMessage's helpers in the same order, so both judge a number alike under the same
// contract. The result's message stays empty.
MessageCheck checkNumber(const QString& number, const portal::PortalContract& contract)
{
    const QString composed = number.normalized(QString::NormalizationForm_C);
    if (std::optional<Refusal> fault = numberFault(number, composed))
        return refused(*std::move(fault));
    if (std::optional<Refusal> fault = charactersFault(number, composed, QString()))
        return refused(*std::move(fault));
    auto posted = formed(number, composed, contract);
    if (auto* refusal = std::get_if<Refusal>(&posted))
        return refused(std::move(*refusal));
    MessageCheck check;
    check.number = std::get<QString>(std::move(posted));
    return check;
}

// The first fault ends the check and is the only one told: an empty message to an unusable number
// is refused for the number.
MessageCheck checkMessage(const QString& number, const QString& message,
                          const portal::PortalContract& contract, ContactNames& contacts)
{
    const QString composedNumber = number.normalized(QString::NormalizationForm_C);
    QString composed = message.normalized(QString::NormalizationForm_C);
    if (std::optional<Refusal> fault = numberFault(number, composedNumber))
        return refused(*std::move(fault));
    // Text the portal cannot carry would go out as '?' and be reported as sent.
    if (std::optional<Refusal> fault = charactersFault(number, composedNumber, composed))
        return refused(*std::move(fault));
    auto posted = formed(number, composedNumber, contract);
    if (auto* refusal = std::get_if<Refusal>(&posted))
        return refused(std::move(*refusal));
    // Not trimmed, unlike the number: a message of one space passes this test.
    if (composed.isEmpty())
        return refused(refusalOf(Kind::MessageEmpty, number));

    if (records::asksForName(composed)) {
        const ContactsRead book = contacts.read();
        // Tested before the lookup, since a failed read may bring no contacts and would then be
        // told as NoContactForName.
        if (book.failure) {
            Refusal refusal = refusalOf(Kind::ContactBookUnreadable, number);
            refusal.ioError = *book.failure;
            return refused(std::move(refusal));
        }
        // The number as written is looked up, not the posted one, because matchKey makes its own
        // form of both sides.
        const std::optional<QString> name = nameFor(composedNumber, book.contacts, contract);
        if (!name)
            return refused(refusalOf(Kind::NoContactForName, number));
        // Composed again, as the book's name may not be, or may begin with a mark that joins the
        // text before it. The name's characters have not been judged yet; the cost below does
        // that.
        composed = records::withName(composed, *name).normalized(QString::NormalizationForm_C);
    }

    // Measured as it would go: a long name can take a message over the limit, a short one
    // bring it within.
    const portal::MessageCost cost = portal::messageCost(composed, contract);
    // With a limit of 1600, a text of 1603 characters whose one {name} becomes "Al" has 1603 - 6 +
    // 2 = 1599 and fits; with "Maximilian" it has 1607 and is refused.
    if (!cost.acceptable()) {
        Refusal refusal = refusalOf(Kind::MessageNotTaken, number);
        refusal.cost = cost;
        return refused(std::move(refusal));
    }
    MessageCheck check;
    // `posted` surely holds the text here, since the refusal it could hold has already returned.
    check.number = std::get<QString>(std::move(posted));
    check.message = std::move(composed);
    return check;
}

QString refusalReason(const Refusal& refusal)
{
    switch (refusal.kind) {
    case Kind::NumberEmpty:
        return QStringLiteral("a number is empty");
    case Kind::NumberControl:
        return QStringLiteral("the number '%1' holds a control character").arg(refusal.number);
    case Kind::NumberUnusable:
        return numberProblemText(refusal.number, refusal.numberProblem);
    case Kind::CharactersNotCarried:
        // When the number and the message both hold such characters, only the number's are told.
        if (!refusal.numberCharacters.isEmpty())
            return notCarried(QStringLiteral("the number '%1'").arg(refusal.number),
                              refusal.numberCharacters);
        return notCarried(QStringLiteral("the message"), refusal.characters);
    case Kind::NoContactForName:
        return QStringLiteral("the message holds {name}, but no contact in %1 has the number %2")
            .arg(QLatin1String(records::kContactFileName), refusal.number);
    case Kind::ContactBookUnreadable:
        return records::fileErrorText(records::kContactFileName, refusal.ioError);
    case Kind::MessageEmpty:
        return QStringLiteral("the message is empty");
    case Kind::MessageNotTaken:
        // Characters come before length: a text that fails on both is told of its characters,
        // which at this point came in with the name.
        if (!refusal.cost.outside.isEmpty())
            return notCarried(QStringLiteral("the message"), refusal.cost.outside);
        return QStringLiteral("the message is longer than the %1 characters the portal takes")
            .arg(refusal.cost.limit);
    }
    // Each Kind returns above, so only a value outside the enumeration gets here.
    return QStringLiteral("the message cannot be sent");
}

} // namespace core
