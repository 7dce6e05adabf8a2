#include <gtest/gtest.h>

TEST(BuildSmoke, ToolchainRuns) { EXPECT_EQ(sizeof(void *), 8u); }
