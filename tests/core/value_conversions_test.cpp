/*
 * Checks the conversions between value and the small types color, rect, int_rect, vec2 and
 * path_pattern. The from_value overloads return whether the value had a usable shape and write
 * their result through the second argument. Tables pair inputs with the expected flag and result,
 * using a recognisable starting value to show that a refused input leaves the target alone. The
 * to_value direction is compared with whole arrays.
 */
#include "core/value_conversions.h"

#include <gtest/gtest.h>

#include <limits>

namespace {
value arr(value::array_t a) { return value(std::move(a)); }

TEST(ValueConversions, Color) {
    struct row {
        value v;
        bool ok;
        uint32_t rgba;
    };
    const uint32_t keep = 0x12345678;
    // Red is the lowest byte and alpha the highest, so {0, 0, 255, 128} packs to 0x80FF0000. A
    // missing alpha counts as 255. Channels are clamped to 0..255 and lose their fraction: 256
    // gives FF, 127.9 gives 7F, and -1 and NaN give 00.
    const row rows[] = {
        {arr({255, 0, 0}), true, 0xFF0000FF},
        {arr({0, 0, 255, 128}), true, 0x80FF0000},
        {arr({256, 127.9, -1}), true, 0xFFFF7F00},
        {arr({1e300, std::numeric_limits<double>::quiet_NaN(), -1.5}), true, 0xFFFF0000},
        {arr({1, 2}), false, keep},
        {arr({1, 2, 3, 4, 5}), false, keep},
        {arr({1, "2", 3}), false, keep},
        {value(7), false, keep},
    };
    for (const row& r : rows) {
        color c(keep);
        EXPECT_EQ(from_value(r.v, c), r.ok) << r.v;
        EXPECT_EQ(c.rgba, r.rgba) << r.v;
    }
    color c;
    ASSERT_TRUE(from_value(arr({1, 2, 3}), c));
    EXPECT_EQ(to_value(c), arr({1, 2, 3, 255}));
}

TEST(ValueConversions, Rectangles) {
    struct row {
        value v;
        bool ok;
        rect r;
        int_rect ir;
    };
    const rect keep{9, 9, 9, 9};
    const int_rect ikeep{9, 9, 9, 9};
    // One number fills all four fields, and a pair is repeated, so {1, 2} becomes {1, 2, 1, 2}.
    // Integers truncate toward zero: -2.7 becomes -2, not -3.
    const row rows[] = {
        {value(4), true, {4, 4, 4, 4}, {4, 4, 4, 4}},
        {arr({1, 2}), true, {1, 2, 1, 2}, {1, 2, 1, 2}},
        {arr({1.5, -2.7, 3, 4}), true, {1.5, -2.7, 3, 4}, {1, -2, 3, 4}},
        {arr({1, 2, 3}), false, keep, ikeep},
        {arr({}), false, keep, ikeep},
        {arr({1, "x"}), false, keep, ikeep},
        {value("4"), false, keep, ikeep},
    };
    for (const row& r : rows) {
        rect out = keep;
        int_rect iout = ikeep;
        EXPECT_EQ(from_value(r.v, out), r.ok) << r.v;
        EXPECT_EQ(from_value(r.v, iout), r.ok) << r.v;
        EXPECT_EQ(out, r.r) << r.v;
        EXPECT_EQ(iout, r.ir) << r.v;
    }
    int_rect big;
    // 1e12 exceeds the int32 range, so it saturates instead of failing.
    ASSERT_TRUE(from_value(value(1e12), big));
    EXPECT_EQ(big.x1, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(to_value(rect{1, 2, 3, 4}), arr({1.0, 2.0, 3.0, 4.0}));
    EXPECT_EQ(to_value(int_rect{1, 2, 3, 4}), arr({1, 2, 3, 4}));
}

TEST(ValueConversions, Vec2) {
    vec2 v{9, 9};
    EXPECT_TRUE(from_value(value(2), v));
    EXPECT_EQ(v, (vec2{2, 2}));
    EXPECT_TRUE(from_value(arr({1.5, 3}), v));
    EXPECT_EQ(v, (vec2{1.5, 3}));
    EXPECT_FALSE(from_value(arr({1, 2, 3}), v));
    EXPECT_FALSE(from_value(arr({1}), v));
    EXPECT_EQ(v, (vec2{1.5, 3}));
    value back = to_value(vec2{1, 2});
    EXPECT_EQ(back, arr({1.0, 2.0}));
    EXPECT_EQ(back.line(), -1);
}

TEST(ValueConversions, PathPattern) {
    path_pattern p;
    ASSERT_TRUE(from_value(value("*.txt"), p));
    EXPECT_EQ(p, path_pattern("*.txt"));
    EXPECT_TRUE(p.matches_name("a.TXT"));
    // A one-element array is not unwrapped into its string.
    EXPECT_FALSE(from_value(value(value::array_t{"*.txt"}), p));
    EXPECT_FALSE(from_value(value(3), p));
    EXPECT_EQ(p, path_pattern("*.txt"));
}
}  // namespace
