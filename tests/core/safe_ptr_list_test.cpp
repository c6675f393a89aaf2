#include "core/safe_ptr_list.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Removes elements while walking; the walk sees each remaining element exactly once.
TEST(SafePtrList, WalkContinuesAfterRemovals) {
    struct walk_case {
        int remove_when_at;          // element value at which removals happen
        std::vector<int> to_remove;  // element values removed then
        std::vector<int> seen;
    };
    const walk_case cases[] = {
        {2, {2}, {1, 2, 3, 4}},  // the current element
        {2, {1}, {1, 2, 3, 4}},  // one behind
        {2, {3}, {1, 2, 4}},     // one ahead: never reached
        {1, {1, 2, 3, 4}, {1}},  // everything
        {4, {4}, {1, 2, 3, 4}},  // the last
    };
    for (const auto& c : cases) {
        safe_ptr_list<int> list;
        for (int i = 1; i <= 4; ++i) list.push_back(i);
        std::vector<int> seen;
        for (auto it = list.begin(); it != list.end(); ++it) {
            int v = *it;
            seen.push_back(v);
            if (v == c.remove_when_at)
                for (int r : c.to_remove) list.remove(r);
        }
        EXPECT_EQ(seen, c.seen) << "removing at " << c.remove_when_at;
    }
}

TEST(SafePtrList, EraseThroughAnIteratorAndAddDuringAWalk) {
    safe_ptr_list<int> list;
    list.push_back(1);
    list.push_back(2);
    std::vector<int> seen;
    for (auto it = list.begin(); it != list.end(); ++it) {
        seen.push_back(*it);
        if (*it == 1) list.push_back(3);  // ahead of the walk: reached
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    auto it = list.begin();
    ++it;
    list.erase(it);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], 1);
    EXPECT_EQ(list[1], 3);
}

}  // namespace
