#include "lumidrafts/common/natural_sort.h"

#include <gtest/gtest.h>

TEST(NaturalCompare, Table) {
    struct Case {
        const char* a;
        const char* b;
        int want;
    } cases[] = {
        {"Image10", "image9", 1},
        {"file9", "file10", -1},
        {"", "a", -1},
        {"a", "", 1},
        {"ab", "a1", -1},
        {"a007b", "a7b", 0},
        {"ABC", "abc", 0},
        {"a", "ab", -1},
        {"x\xEA\xB0\x80", "x1", -1},
        {"99999999999999999999", "1", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(NaturalCompare(c.a, c.b), c.want) << c.a << " vs " << c.b;
    std::string same = "Same10";
    EXPECT_EQ(NaturalCompare(same, same), 0);
}

TEST(SortNatural, StableByValueAndCase) {
    std::vector<std::string> items{"b2", "B1", "a10", "a9"};
    SortNatural(items);
    EXPECT_EQ(items, (std::vector<std::string>{"a9", "a10", "B1", "b2"}));
    std::vector<std::string> ties{"X1", "x01", "x1"};
    SortNatural(ties);
    EXPECT_EQ(ties, (std::vector<std::string>{"X1", "x01", "x1"}));
    std::vector<std::string> none;
    SortNatural(none);
    EXPECT_TRUE(none.empty());
}
