#include "core/value.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using members = value::object_t;

std::vector<std::pair<std::string, value>> contents(const members& m) { return {m.begin(), m.end()}; }
std::vector<std::pair<std::string, value>> contents(const std::map<std::string, value>& m) {
    return {m.begin(), m.end()};
}

// The same random inserts, lookups and erases on the members and on a sorted map give the same
// results and leave the same contents in the same order.
TEST(SortedMembers, BehavesAsASortedMapUnderRandomOperations) {
    uint32_t seed = 7;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) & 0xFFFF;
    };
    members ours;
    std::map<std::string, value> model;
    for (int step = 0; step < 4000; ++step) {
        std::string key = "k" + std::to_string(next() % 300);
        int64_t n = next();
        switch (next() % 7) {
        case 0: {
            auto [it, inserted] = ours.emplace(key, value(n));
            auto [mit, minserted] = model.emplace(key, value(n));
            ASSERT_EQ(inserted, minserted);
            ASSERT_EQ(it->second, mit->second);
            break;
        }
        case 1:
            ours[key] = value(n);
            model[key] = value(n);
            break;
        case 2: ASSERT_EQ(ours.erase(key), model.erase(key)); break;
        case 3: {
            auto it = ours.find(key);
            auto mit = model.find(key);
            ASSERT_EQ(it == ours.end(), mit == model.end());
            if (it != ours.end()) {
                ASSERT_EQ(it->first, mit->first);
                ASSERT_EQ(it->second, mit->second);
                it = ours.erase(it);
                mit = model.erase(mit);
                ASSERT_EQ(it == ours.end(), mit == model.end());
                if (it != ours.end()) {
                    ASSERT_EQ(it->first, mit->first);
                }
            }
            break;
        }
        case 4: ASSERT_EQ(ours.count(key), model.count(key)); break;
        case 5: {
            auto it = ours.lower_bound(key);
            auto mit = model.lower_bound(key);
            ASSERT_EQ(it == ours.end(), mit == model.end());
            if (it != ours.end()) {
                ASSERT_EQ(it->first, mit->first);
            }
            auto up = ours.upper_bound(key);
            auto mup = model.upper_bound(key);
            ASSERT_EQ(up == ours.end(), mup == model.end());
            if (up != ours.end()) {
                ASSERT_EQ(up->first, mup->first);
            }
            break;
        }
        default: {
            auto [it, inserted] = ours.insert_or_assign(key, value(n));
            auto [mit, minserted] = model.insert_or_assign(key, value(n));
            ASSERT_EQ(inserted, minserted);
            break;
        }
        }
        ASSERT_EQ(ours.size(), model.size());
    }
    EXPECT_EQ(contents(ours), contents(model));
    EXPECT_FALSE(ours.empty());
    EXPECT_TRUE(ours.rbegin()->first == model.rbegin()->first);
}

// A list or a range keeps the first of a repeated key, as a map's insert does; members moved in
// unsorted keep the last (as the text reader does) or the first (as the binary reader does),
// whether they sort on the stack or not.
TEST(SortedMembers, RepeatedKeysKeepTheFirstOnInsertAndTheLastWhenAssignedUnsorted) {
    members listed{{"b", 1}, {"a", 2}, {"b", 3}};
    EXPECT_EQ(contents(listed), (std::vector<std::pair<std::string, value>>{{"a", 2}, {"b", 1}}));

    for (int count : {3, 24, 25, 400}) {
        std::vector<std::pair<std::string, value>> unsorted;
        std::map<std::string, value> last, first;
        auto add = [&](const std::string& key, int n) {
            unsorted.emplace_back(key, value(n));
            last[key] = value(n);
            first.emplace(key, value(n));
        };
        for (int i = 0; i < count; ++i) add("m" + std::to_string((i * 37) % count), i);
        // Repeats of early and late keys, each carrying another value.
        for (int i : {0, count - 1, 0}) add("m" + std::to_string((i * 37) % count), 1000 + i);
        members kept_last, kept_first;
        std::vector<std::pair<std::string, value>> copy = unsorted;
        kept_last.assign_unsorted(unsorted.begin(), unsorted.end());
        kept_first.assign_unsorted(copy.begin(), copy.end(), members::repeated::keep_first);
        EXPECT_EQ(contents(kept_last), contents(last)) << count;
        EXPECT_EQ(contents(kept_first), contents(first)) << count;
    }

    std::vector<std::pair<std::string, value>> in_order{{"a", 1}, {"b", 2}, {"c", 3}};
    members assigned{{"old", 0}};
    assigned.assign_unsorted(in_order.begin(), in_order.end());
    EXPECT_EQ(contents(assigned), (std::vector<std::pair<std::string, value>>{{"a", 1}, {"b", 2}, {"c", 3}}));
}

TEST(SortedMembers, AtThrowsForAMissingKeyAndComparisonsFollowTheMembers) {
    members m{{"x", 1}};
    EXPECT_EQ(m.at("x"), value(1));
    EXPECT_THROW(m.at("y"), std::out_of_range);
    members same{{"x", 1}}, other{{"x", 2}};
    EXPECT_TRUE(m == same);
    EXPECT_TRUE(m != other);
    EXPECT_TRUE(value(m) < value(other));
}

}  // namespace
