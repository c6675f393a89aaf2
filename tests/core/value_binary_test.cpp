#include "core/byte_reader.h"
#include "core/byte_writer.h"
#include "core/value.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace {
value arr(value::array_t a) { return value(std::move(a)); }
value obj(value::object_t o) { return value(std::move(o)); }

std::vector<uint8_t> bytes_of(const value& v) {
    byte_writer w;
    write_value(w, v);
    return std::vector<uint8_t>(w.data(), w.data() + w.size());
}

bool read_bytes(const std::vector<uint8_t>& bytes, value& target) {
    byte_reader r(bytes.data(), bytes.data() + bytes.size());
    return read_value(r, target);
}

TEST(ValueBinary, ExactBytes) {
    struct row {
        value v;
        std::vector<uint8_t> bytes;
    };
    const row rows[] = {
        {value(), {0x00}},
        {value("abc"), {0x04, 3, 0, 0, 0, 'a', 'b', 'c'}},
        {arr({true}), {0x05, 1, 0, 0, 0, 0x02, 0x01}},
        {value(-2), {0x01, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {value(1.0), {0x03, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
        {obj({{"b", value()}, {"a", false}}), {0x06, 2, 0, 0, 0, 1, 0, 0, 0, 'a', 0x02, 0x00, 1, 0, 0, 0, 'b', 0x00}},
    };
    for (const row& r : rows) {
        EXPECT_EQ(bytes_of(r.v), r.bytes) << r.v;
        value back;
        EXPECT_TRUE(read_bytes(r.bytes, back));
        EXPECT_EQ(back, r.v);
    }
}

TEST(ValueBinary, RoundTripDropsPositions) {
    value inner("x");
    inner.set_position(3, 4);
    value v = obj({{"list", arr({1, 2.5, inner, value(), obj({})})},
                   {std::string("k\0ey", 4), std::numeric_limits<int64_t>::min()},
                   {"inf", std::numeric_limits<double>::infinity()}});
    value back;
    ASSERT_TRUE(read_bytes(bytes_of(v), back));
    EXPECT_EQ(back, v);
    EXPECT_EQ(back.as_object().at("list").as_array()[2].line(), -1);
    value nan;
    ASSERT_TRUE(read_bytes(bytes_of(value(std::nan(""))), nan));
    EXPECT_TRUE(std::isnan(nan.as_double()));
}

TEST(ValueBinary, DamagedData) {
    value target("kept");
    EXPECT_FALSE(read_bytes({0x07}, target));
    EXPECT_EQ(target, value("kept"));

    // Past the end the data reads as zeros.
    EXPECT_TRUE(read_bytes({0x01, 0x05}, target));
    EXPECT_EQ(target, value(0));
    EXPECT_TRUE(read_bytes({}, target));
    EXPECT_TRUE(target.is_null());

    // Declared lengths and counts never exceed what remains: containers end with the data.
    EXPECT_TRUE(read_bytes({0x04, 0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b'}, target));
    EXPECT_EQ(target, value("ab"));
    EXPECT_TRUE(read_bytes({0x05, 0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0x01}, target));
    EXPECT_EQ(target, arr({true}));
    EXPECT_TRUE(read_bytes({0x05, 0xFF, 0xFF, 0xFF, 0xFF}, target));
    EXPECT_EQ(target, arr({}));
    EXPECT_TRUE(read_bytes({0x06, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 'a', 0x00}, target));
    EXPECT_EQ(target, obj({{"a", value()}}));

    // An unknown tag inside a container leaves that element null and ends the read.
    EXPECT_FALSE(read_bytes({0x05, 3, 0, 0, 0, 0x02, 0x01, 0x09, 0x02, 0x01}, target));
    EXPECT_EQ(target, arr({true, value()}));
}

// The elements a tree holds room for, at every level.
size_t elements_made(const value& v) {
    size_t n = 0;
    if (v.is_array()) {
        n += v.as_array().capacity();
        for (const value& e : v.as_array()) n += elements_made(e);
    } else if (v.is_object()) {
        n += v.as_object().size();
        for (const auto& member : v.as_object()) n += elements_made(member.second);
    }
    return n;
}

TEST(ValueBinary, DamagedCountsShareOneBudget) {
    // Nested levels, each claiming far more elements than the data holds: arrays, objects
    // (an empty key, then the next level), arrays of a few nulls before the next level.
    struct row {
        const char* name;
        std::vector<uint8_t> level;
    };
    const row rows[] = {
        {"arrays", {0x05, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"objects", {0x06, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}},
        {"arrays of a few nulls", {0x05, 0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x00}},
    };
    for (const row& r : rows) {
        std::vector<uint8_t> bytes;
        while (bytes.size() + r.level.size() <= 4096 && bytes.size() / r.level.size() < 500)
            bytes.insert(bytes.end(), r.level.begin(), r.level.end());
        value target;
        EXPECT_TRUE(read_bytes(bytes, target)) << r.name;
        // Growth at most doubles what was read; every element read took a byte.
        EXPECT_LE(elements_made(target), 2 * bytes.size()) << r.name;
    }
}

TEST(ValueBinary, RepeatedKeyKeepsTheFirst) {
    value target;
    EXPECT_TRUE(read_bytes({0x06, 2, 0, 0, 0, 1, 0, 0, 0, 'a', 0x02, 0x01, 1, 0, 0, 0, 'a', 0x02, 0x00}, target));
    EXPECT_EQ(target, obj({{"a", true}}));
}

// Data from outside may list keys in any order: a large object in falling key order, with a
// repeat, reads sorted (and in n log n, not by shifting members per insert).
TEST(ValueBinary, MembersInFallingKeyOrderReadSorted) {
    const uint32_t count = 200000;
    std::vector<uint8_t> bytes{0x06};
    auto u32 = [&](uint32_t n) {
        for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(n >> (8 * i)));
    };
    u32(count + 1);
    auto member = [&](uint32_t k, bool flag) {
        char key[16];
        int n = std::snprintf(key, sizeof key, "%08u", k);
        u32(uint32_t(n));
        bytes.insert(bytes.end(), key, key + n);
        bytes.insert(bytes.end(), {0x02, uint8_t(flag)});
    };
    for (uint32_t k = count; k-- > 0;) member(k, true);
    member(5, false);
    value target;
    ASSERT_TRUE(read_bytes(bytes, target));
    const value::object_t& members = target.as_object();
    ASSERT_EQ(members.size(), count);
    EXPECT_TRUE(
        std::is_sorted(members.begin(), members.end(), [](const auto& a, const auto& b) { return a.first < b.first; }));
    EXPECT_EQ(members.find("00000005")->second, value(true));
}

TEST(ValueBinary, NestingIsLimited) {
    std::vector<uint8_t> ok, deep;
    for (int i = 0; i < 511; ++i) ok.insert(ok.end(), {0x05, 1, 0, 0, 0});
    ok.push_back(0x00);
    value target;
    EXPECT_TRUE(read_bytes(ok, target));
    for (int i = 0; i < 100000; ++i) deep.insert(deep.end(), {0x05, 1, 0, 0, 0});
    EXPECT_FALSE(read_bytes(deep, target));
    EXPECT_TRUE(target.is_array());
    // What a too deep read leaves writes back to data that reads whole.
    value back;
    EXPECT_TRUE(read_bytes(bytes_of(target), back));
    EXPECT_EQ(back, target);
}
}  // namespace
