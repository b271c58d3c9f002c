// SPDX-License-Identifier: GPL-3.0-or-later
#include "portal/number_format.h"

#include <gtest/gtest.h>

using namespace portal;

namespace {

// Checks portalNumber, which reads a number as typed and rewrites it in the form the contract asks
// for, or names the problem that stops it. The builder here makes a contract from a form and a
// region; the table test runs its rows through three forms, and the last test uses a default
// contract, which posts the text as it stands.
PortalContract numbersFor(NumberFormat format, const char* region)
{
    PortalContract contract;
    contract.numberFormat = format;
    contract.region = QString::fromLatin1(region);
    return contract;
}

// A number as typed, the region it is read for, and what each form posts ("" where the
// number is refused).
struct NumberCase {
    const char* typed;
    const char* region;
    const char* national;
    const char* international;
    const char* e164;
    // One problem serves all three forms, because a refusal depends on the number and its region,
    // not on how it would be posted.
    PortalNumber::Problem problem;
};

} // namespace

TEST(NumberFormat, NumbersArePostedInThePortalsFormOrRefused)
{
    using enum PortalNumber::Problem;
    // The region supplies the country for a number typed without one and the prefix for dialling
    // abroad: 00 from DE, 011 from US. For ZZ there is neither, so "+49 ..." is still read but its
    // international form keeps the plus sign, while "015123456789" is refused as UnknownCountry.
    // Letters are not turned into digits, so 0800-FLOWERS is no number.
    const NumberCase cases[] = {
        {"+49 151 2345 6789", "DE", "015123456789", "004915123456789", "+4915123456789", None},
        {"015123456789", "DE", "015123456789", "004915123456789", "+4915123456789", None},
        {"(0151) 2345-6789", "DE", "015123456789", "004915123456789", "+4915123456789", None},
        {"0049 151 23456789", "DE", "015123456789", "004915123456789", "+4915123456789", None},
        {"+1 650 253 0000", "DE", "6502530000", "0016502530000", "+16502530000", None},
        {"650-253-0000", "US", "6502530000", "01116502530000", "+16502530000", None},
        {"020 7946 0018", "GB", "02079460018", "00442079460018", "+442079460018", None},
        {"+49 151 2345 6789", "ZZ", "015123456789", "+4915123456789", "+4915123456789", None},
        {"12", "DE", "", "", "", TooShort},
        {"253 0000", "US", "", "", "", TooShort}, // without its area code
        {"+49 151 2345 6789 1234 5678", "DE", "", "", "", TooLong},
        {"Enter number here", "DE", "", "", "", NotANumber},
        {"0800-FLOWERS", "US", "", "", "", NotANumber},
        {"+999 123456", "DE", "", "", "", UnknownCountry},
        {"015123456789", "ZZ", "", "", "", UnknownCountry},
    };
    for (const NumberCase& c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        const struct {
            NumberFormat format;
            const char* posted;
        } forms[] = {{NumberFormat::National, c.national},
                     {NumberFormat::International, c.international},
                     {NumberFormat::E164, c.e164}};
        for (const auto& form : forms) {
            SCOPED_TRACE(std::string(c.typed) + " in " + c.region + " as " + form.posted);
            const PortalNumber number = portalNumber(typed, numbersFor(form.format, c.region));
            EXPECT_EQ(number.problem, c.problem);
            // A refused number must also leave the posted text empty, so the problem is not the
            // only sign of it.
            EXPECT_EQ(number.posted, QString::fromLatin1(form.posted));
        }
    }
}

TEST(NumberFormat, AsTypedPostsEveryNumberUnchanged)
{
    // Prompt text, outer spaces and even the empty string count as usable here, since nothing is
    // parsed in this form.
    for (const char* typed : {"Enter number here", " 0151/2345 ", "+49 151 2345 6789", ""}) {
        const PortalNumber number = portalNumber(QString::fromUtf8(typed), PortalContract{});
        EXPECT_TRUE(number.usable()) << typed;
        EXPECT_EQ(number.posted, QString::fromUtf8(typed));
    }
}
