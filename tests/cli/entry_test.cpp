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
        // the desktop entry's start
        {"--records-in-documents", false},
        {"--records-in-documents=1", true},
        // an sms: link, as a browser or xdg-open hands it over
        {"sms:+4915123456789?body=Hi%20there", false},
        {"SMS:5551234", false},
        {"sms", true},
        {"smsto:5551234", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cli::isCommandLine(c.first), c.commandLine) << c.first;
    EXPECT_TRUE(cli::asksForRecordsFolder("--records-in-documents"));
    EXPECT_FALSE(cli::asksForRecordsFolder("send"));
    EXPECT_FALSE(cli::asksForRecordsFolder(nullptr));
}
