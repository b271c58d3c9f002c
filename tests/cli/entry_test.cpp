#include "cli/entry.h"

#include <gtest/gtest.h>

TEST(Entry, QtsOwnOptionsStartTheWindowEverythingElseIsTheCommandLine)
{
    struct Case {
        const char* first;
        bool commandLine;
    };
    const Case cases[] = {
        {"send", true},
        {"history", true},
        {"contacts", true},
        {"-h", true},
        {"--help", true},
        {"-v", true},
        {"--version", true},
        // usage errors, said by the command line
        {"bogus", true},
        {"--bogus", true},
        {"-bogus", true},
        {"", true},
        {"-style", false},
        {"--style", false},
        {"-style=fusion", false},
        {"-platform", false},
        {"-display", false},
        {"-reverse", false},
        {"-session", false},
        {"-qwindowgeometry", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cli::isCommandLine(c.first), c.commandLine) << c.first;
}
