/*
 * Checks that both platform names differ only in case and read Linux.
 */
#include "core/platform_name.h"

#include <gtest/gtest.h>

#include <string>

TEST(PlatformName, NamesAgreeApartFromCase) {
    std::string upper = platform_name::name();
    std::string lower = platform_name::lower_name();
    // Equal sizes keep lower[i] in range below.
    ASSERT_EQ(upper.size(), lower.size());
    for (size_t i = 0; i < upper.size(); ++i) EXPECT_EQ(std::tolower(upper[i]), lower[i]);
    EXPECT_EQ(upper, "Linux");
}
