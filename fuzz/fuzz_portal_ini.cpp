// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes as portal.ini: whatever the file holds, the contract in use is a valid
// one (each key a valid value or its built-in one) and every problem names its line.

#include "fuzz_support.h"
#include "portal/contract_file.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Built with its length, so a NUL byte in the input does not end the text early.
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const portal::ContractReading reading = portal::parseContract(text);
    const portal::PortalContract& c = reading.contract;

    // Checked without looking at reading.problems first: a refused line must leave the contract as
    // usable as a file without faults.
    fuzz::check(c.scheme == QLatin1String("http") || c.scheme == QLatin1String("https"),
                "the scheme is http or https");
    // One server is a range too: 3 to 3 passes, while 5 to 4 or 0 to 4 aborts.
    fuzz::check(1 <= c.firstServer && c.firstServer <= c.lastServer && c.lastServer <= 99,
                "the servers are a range within 1-99");
    for (const QString* path :
         {&c.loginPath, &c.standardSendPath, &c.expressSendPath, &c.inboxPath, &c.outboxPath,
          &c.expressSwitchPath, &c.standardLandingPath, &c.expressLandingPath, &c.registrationPath})
        fuzz::check(path->startsWith(QLatin1Char('/')), "every path begins with /");
    for (const QString* marker :
         {&c.loginAccepted, &c.sendFormReady, &c.expressReady, &c.sentPrefix})
        fuzz::check(!marker->isEmpty(), "no marker is empty");
    fuzz::check(c.headerLines >= 0 && c.footerLines >= 0, "line counts are not negative");
    // A part's length may be 0, the message limit may not.
    fuzz::check(c.messageLimit >= 1 && c.partLength >= 0, "the limit and a part's length hold");
    // The size is tested before at(1) is read. isUpper() also accepts letters such as Ä, so the
    // tests against 0x80 narrow the two to A-Z.
    fuzz::check(c.region.isEmpty() ||
                    (c.region.size() == 2 && c.region.at(0).isUpper() && c.region.at(1).isUpper() &&
                     c.region.at(0).unicode() < 0x80 && c.region.at(1).unicode() < 0x80),
                "a region is two upper-case letters");

    // The last line needs no line feed, hence the 1 added: an empty file has one line, and "a\nb"
    // has two.
    const qsizetype lines = text.count('\n') + 1;
    for (const portal::ContractProblem& problem : reading.problems) {
        fuzz::check(problem.line >= 1 && problem.line <= lines,
                    "a problem names a line of the file");
        fuzz::check(!problem.reason.isEmpty(), "a problem says why");
    }
    // The description is thrown away; the call is here so that building it from arbitrary problems
    // is exercised as well.
    if (!reading.problems.isEmpty())
        (void)portal::describeProblems(QStringLiteral("portal.ini"), reading.problems);
    return 0;
}
