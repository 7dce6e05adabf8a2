// Runs a block of test code in a child process of its own, for code that
// changes process-wide state made once per process. The block's failed
// expectations fail the test.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>

#define IN_CHILD_PROCESS(...)                                                                      \
    EXPECT_EXIT(                                                                                   \
        {                                                                                          \
            __VA_ARGS__;                                                                           \
            std::exit(::testing::Test::HasFailure() ? 1 : 0);                                      \
        },                                                                                         \
        ::testing::ExitedWithCode(0), "")
