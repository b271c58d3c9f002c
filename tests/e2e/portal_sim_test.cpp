#include "support/portal_sim.h"

#include <gtest/gtest.h>

TEST(PortalSimTest, Starts)
{
    PortalSim sim;
    EXPECT_TRUE(sim.isRunning());
}
