#include "quillet_text/value_accessors.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ui/history_list.h"

namespace {

value_map sample() {
    return value_map{
        {"i", value(7)},
        {"big", value(int64_t(1) << 40)},
        {"neg", value(-5)},
        {"d", value(3.9)},
        {"nd", value(-3.9)},
        {"huge", value(1e300)},
        {"nan", value(std::nan(""))},
        {"b", value(true)},
        {"s", value("5")},
        {"n", value()},
        {"a", value(value::array_t{value(1)})},
        {"o", value(value_map{{"k", value(1)}})},
    };
}

TEST(value_accessors, numbers_accept_each_other_and_refuse_what_does_not_fit) {
    const value_map m = sample();
    const struct {
        const char* key;
        bool ok;
        int32_t expected;
    } ints[] = {
        {"i", true, 7},    {"d", true, 3},     {"nd", true, -3},      {"neg", true, -5},
        {"big", false, 0}, {"huge", false, 0}, {"nan", false, 0},     {"b", false, 0},
        {"s", false, 0},   {"n", false, 0},    {"missing", false, 0},
    };
    for (const auto& r : ints) {
        int32_t out = 1234;
        EXPECT_EQ(value_map_get_int(m, r.key, out), r.ok) << r.key;
        EXPECT_EQ(out, r.ok ? r.expected : 1234) << r.key;
    }

    const struct {
        const char* key;
        bool ok;
        double expected;
    } doubles[] = {{"i", true, 7.0}, {"d", true, 3.9}, {"s", false, 0}, {"b", false, 0}, {"n", false, 0}};
    for (const auto& r : doubles) {
        double out = -1;
        EXPECT_EQ(value_map_get_double(m, r.key, out), r.ok) << r.key;
        EXPECT_EQ(out, r.ok ? r.expected : -1) << r.key;
    }

    const value object(m);
    const struct {
        const char* key;
        bool ok;
        uint64_t expected;
    } unsigned_rows[] = {
        {"big", true, uint64_t(1) << 40},
        {"d", true, 3},
        {"neg", false, 0},
        {"nd", false, 0},
        {"huge", false, 0},
        {"nan", false, 0},
    };
    for (const auto& r : unsigned_rows) {
        uint64_t out = 99;
        EXPECT_EQ(value_map_get_uint64(object, r.key, out), r.ok) << r.key;
        EXPECT_EQ(out, r.ok ? r.expected : 99u) << r.key;
    }
    uint64_t high = 0;
    ASSERT_TRUE(value_map_get_uint64(value(value_map{{"x", value(9223372036854775808.0)}}), "x", high));
    EXPECT_EQ(high, uint64_t(1) << 63);

    int32_t out = 0;
    EXPECT_FALSE(value_map_get_int(value(value::array_t{}), "i", out)) << "the value form needs an object";
    EXPECT_TRUE(value_map_get_int(object, "i", out));
    EXPECT_EQ(out, 7);
}

TEST(value_accessors, other_kinds_only_as_themselves) {
    const value_map m = sample();
    uint8_t flag = 9;
    EXPECT_FALSE(value_map_get_bool(m, "i", flag));
    EXPECT_TRUE(value_map_get_bool(m, "b", flag));
    EXPECT_EQ(flag, 1);

    std::string s = "old";
    EXPECT_FALSE(value_map_get_string(m, "i", s));
    EXPECT_EQ(s, "old");
    EXPECT_TRUE(value_map_get_string(m, "s", s));
    EXPECT_EQ(s, "5");
    substring view;
    ASSERT_TRUE(value_map_get_substring(m, "s", view));
    EXPECT_EQ(view.begin(), m.at("s").as_string().data()) << "a view over the member";

    const value_map* object = nullptr;
    EXPECT_FALSE(value_map_get_object(m, "a", object));
    ASSERT_TRUE(value_map_get_object(m, "o", object));
    EXPECT_EQ(object, &m.at("o").as_object());
    const value::array_t* array = nullptr;
    EXPECT_FALSE(value_map_get_array(m, "o", array));
    EXPECT_TRUE(value_map_get_array(m, "a", array));

    EXPECT_EQ(value_map_find(m, "n"), &m.at("n"));
    EXPECT_EQ(value_map_find(m, "missing"), nullptr);
    value copy;
    EXPECT_TRUE(value_map_get(value(m), "n", copy));
    EXPECT_TRUE(copy.is_null());

    value_map filled{{"stale", value(1)}};
    EXPECT_FALSE(value_map_get_object_copy(m, "a", filled));
    EXPECT_EQ(filled.count("stale"), 1u);
    EXPECT_TRUE(value_map_get_object_copy(value(m), "o", filled));
    EXPECT_EQ(filled, (value_map{{"k", value(1)}}));
}

TEST(value_accessors, setters_replace_any_kind) {
    value_map m = sample();
    EXPECT_TRUE(value_map_set_int(m, "s", 4));
    EXPECT_TRUE(m.at("s").is_int());
    EXPECT_TRUE(value_map_set_double(m, "o", 0.5));
    EXPECT_EQ(m.at("o").as_double(), 0.5);
    EXPECT_TRUE(value_map_set_bool(m, "a", false));
    EXPECT_TRUE(m.at("a").is_bool());
    EXPECT_TRUE(value_map_set_string(m, "new", substring("text")));
    EXPECT_TRUE(value_map_set_cstring(m, "c", "z"));
    EXPECT_EQ(m.at("c").as_string(), "z");
    value_map inner{{"deep", value(1)}};
    EXPECT_TRUE(value_map_set_object(m, "i", inner));
    EXPECT_EQ(m.at("i").as_object(), inner);
    // An object stored under its own parent's key.
    value_map self{{"x", value(value_map{{"y", value(2)}})}};
    EXPECT_TRUE(value_map_set_object(self, "x", self.at("x").as_object()));
    EXPECT_EQ(self.at("x").as_object().at("y").as_int(), 2);
}

TEST(value_accessors, history_and_pair_ring_round_trip) {
    history_list h(0);
    h.add("first");
    h.add("second");
    value_map m;
    value_map_set_history(m, "h", h);
    history_list back(0);
    ASSERT_TRUE(value_map_get_history(m, "h", back));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0], h[0]);
    EXPECT_EQ(back[1], h[1]);
    m["bad"] = value(3);
    EXPECT_FALSE(value_map_get_history(m, "bad", back));

    const pair_ring ring = {{"q1", "item one"}, {"q2", "item two"}};
    value_map_set_pair_ring(m, "r", ring);
    pair_ring read;
    ASSERT_TRUE(value_map_get_pair_ring(m, "r", read));
    EXPECT_EQ(read, ring);
    read = {{"kept", "x"}};
    EXPECT_FALSE(value_map_get_pair_ring(m, "bad", read));
    EXPECT_EQ(read.size(), 1u);
}

TEST(value_accessors, pattern_lists) {
    const std::vector<path_pattern> patterns = {path_pattern("*.o"), path_pattern("a?c"), path_pattern("src/*.c")};
    value_map m;
    value_map_set_patterns(m, "p", patterns);
    std::vector<path_pattern> back;
    ASSERT_TRUE(value_get_patterns(value(m), "p", back));
    EXPECT_EQ(back, patterns);

    // A bad element is skipped: no empty pattern (which would match every name) takes its place.
    std::vector<path_pattern> mixed;
    EXPECT_FALSE(value_get_patterns(value(value::array_t{value("*.o"), value(5), value("*.a")}), mixed));
    ASSERT_EQ(mixed.size(), 2u);
    EXPECT_EQ(mixed[0], path_pattern("*.o"));
    EXPECT_EQ(mixed[0].kind(), path_pattern::suffix);
    EXPECT_EQ(mixed[1], path_pattern("*.a"));
    EXPECT_FALSE(any_pattern_matches_name(mixed, "main.c"));

    std::vector<path_pattern> untouched = {path_pattern("x")};
    EXPECT_FALSE(value_get_patterns(value("*.o"), untouched));
    EXPECT_FALSE(value_get_patterns(value(m), "missing", untouched));
    EXPECT_FALSE(value_get_patterns(value(value::array_t{}), "p", untouched));
    EXPECT_EQ(untouched.size(), 1u);
    EXPECT_TRUE(value_get_patterns(value(value::array_t{}), untouched));
    EXPECT_TRUE(untouched.empty());
}

}  // namespace
