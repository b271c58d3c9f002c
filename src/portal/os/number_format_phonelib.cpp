// SPDX-License-Identifier: GPL-3.0-or-later
#include "portal/number_format.h"

#include <phonenumbers/logger.h>
#include <phonenumbers/phonenumber.pb.h>
#include <phonenumbers/phonenumberutil.h>

#include <string>

namespace portal {
namespace {

using i18n::phonenumbers::PhoneNumber;
using i18n::phonenumbers::PhoneNumberUtil;
using Problem = PortalNumber::Problem;

// Turns a typed number into the form the contract asks for, or into the reason it cannot be used.
// portalNumber parses the text for a region, turns away letters and impossible lengths, and only
// then writes the national, international or E.164 form; a refusal leaves posted empty. These
// steps share the library's single instance, which the static initialiser fetches on the first
// call and silences before a number reaches it.
const PhoneNumberUtil& numberRules()
{
    static PhoneNumberUtil* const kRules = [] {
        PhoneNumberUtil* rules = PhoneNumberUtil::GetInstance();
        // The library's own diagnostics would name the number on standard output.
        rules->SetLogger(new i18n::phonenumbers::NullLogger());
        return rules;
    }();
    return *kRules;
}

// Only ASCII digits pass, and a plus only ahead of the first digit: "+44 20" gives "+4420", or
// "4420" without keepPlus.
QString digitsOf(const std::string& text, bool keepPlus)
{
    QString digits;
    for (const char c : text) {
        if ((c >= '0' && c <= '9') || (keepPlus && c == '+' && digits.isEmpty()))
            digits += QLatin1Char(c);
    }
    return digits;
}

// How `region` dials abroad ("00", "011", ...): the form it calls a number of another
// country in, up to that country's code.
QString internationalPrefix(const PhoneNumberUtil& rules, const std::string& region)
{
    PhoneNumber abroad;
    // A number of the region's own country would be written without the prefix, so GB itself calls
    // DE.
    if (!rules.GetExampleNumber(region == "GB" ? "DE" : "GB", &abroad))
        return QStringLiteral("+");
    std::string dialled;
    rules.FormatOutOfCountryCallingNumber(abroad, region, &dialled);
    const QString digits = digitsOf(dialled, true);
    const QString code = QString::number(abroad.country_code());
    // For region "US" the digits are "01144..." and the code "44" is found at 3, leaving "011".
    const qsizetype at = digits.indexOf(code);
    return at > 0 ? digits.left(at) : QStringLiteral("+");
}

Problem problemOf(PhoneNumberUtil::ValidationResult result)
{
    switch (result) {
    case PhoneNumberUtil::IS_POSSIBLE:
        return Problem::None;
    // Dialled within its area only: a message needs the area code too.
    case PhoneNumberUtil::IS_POSSIBLE_LOCAL_ONLY:
        return Problem::TooShort;
    case PhoneNumberUtil::INVALID_COUNTRY_CODE:
        return Problem::UnknownCountry;
    case PhoneNumberUtil::TOO_SHORT:
        return Problem::TooShort;
    case PhoneNumberUtil::TOO_LONG:
        return Problem::TooLong;
    case PhoneNumberUtil::INVALID_LENGTH:
        return Problem::WrongLength;
    }
    return Problem::NotANumber;
}

Problem problemOf(PhoneNumberUtil::ErrorType error)
{
    switch (error) {
    // A number without "+" read for "ZZ" ends here too, as there is no region to take a code from.
    case PhoneNumberUtil::INVALID_COUNTRY_CODE_ERROR:
        return Problem::UnknownCountry;
    case PhoneNumberUtil::TOO_SHORT_AFTER_IDD:
    case PhoneNumberUtil::TOO_SHORT_NSN:
        return Problem::TooShort;
    case PhoneNumberUtil::TOO_LONG_NSN:
        return Problem::TooLong;
    default:
        return Problem::NotANumber;
    }
}

} // namespace

PortalNumber portalNumber(const QString& typed, const PortalContract& contract)
{
    if (contract.numberFormat == NumberFormat::AsTyped)
        return {typed, Problem::None};
    const PhoneNumberUtil& rules = numberRules();
    const std::string region = regionOf(contract).toStdString();
    PhoneNumber number;
    const PhoneNumberUtil::ErrorType parsed = rules.Parse(typed.toStdString(), region, &number);
    if (parsed != PhoneNumberUtil::NO_PARSING_ERROR)
        return {QString(), problemOf(parsed)};
    // Letters ("0800-FLOWERS") are read as digits by the library; a number for an SMS has none.
    if (rules.IsAlphaNumber(typed.toStdString()))
        return {QString(), Problem::NotANumber};
    // Only the length is judged, so a number of the right length passes even if nobody holds it.
    if (const Problem problem = problemOf(rules.IsPossibleNumberWithReason(number));
        problem != Problem::None)
        return {QString(), problem};

    std::string formatted;
    switch (contract.numberFormat) {
    case NumberFormat::National:
        rules.Format(number, PhoneNumberUtil::NATIONAL, &formatted);
        // The trunk zero stays: +44 20 7946 0958 gives "02079460958".
        return {digitsOf(formatted, false), Problem::None};
    case NumberFormat::International: {
        std::string national;
        // Leaves out the trunk prefix but keeps leading zeros that belong to the number, as in
        // Italy; the integer national_number() would lose them. From "US", +44 20 7946 0958
        // becomes "011442079460958".
        rules.GetNationalSignificantNumber(number, &national);
        return {internationalPrefix(rules, region) + QString::number(number.country_code()) +
                    QString::fromStdString(national),
                Problem::None};
    }
    case NumberFormat::E164:
    case NumberFormat::AsTyped:
        break;
    }
    rules.Format(number, PhoneNumberUtil::E164, &formatted);
    return {QString::fromStdString(formatted), Problem::None};
}

} // namespace portal
