#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

// Runs the statements in a fresh copy of the test program, so that the environment they set is
// what the desktop libraries see when they first read it. A statement fails by exiting non-zero.
#define IN_FRESH_PROCESS(...) \
    do { \
        GTEST_FLAG_SET(death_test_style, "threadsafe"); \
        auto fresh_body = [&]() { __VA_ARGS__; }; \
        EXPECT_EXIT( \
            { \
                fresh_body(); \
                exit(0); \
            }, \
            ::testing::ExitedWithCode(0), ""); \
    } while (0)
