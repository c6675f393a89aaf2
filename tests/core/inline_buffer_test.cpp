/*
 * Checks when inline_buffer moves from its inline storage to the heap, that growth keeps the
 * bytes, and that views and copies follow the size in use.
 */
#include "core/inline_buffer.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

struct growth_case {
    size_t size;
    size_t capacity;
    bool stays_inline;
};

void fill(inline_buffer& b, size_t from, size_t to) {
    // The pattern repeats only after 256 bytes, so misplaced bytes show up.
    for (size_t i = from; i < to; ++i) b.data()[i] = static_cast<char>(i * 7);
}

void expect_filled(const inline_buffer& b, size_t to) {
    for (size_t i = 0; i < to; ++i) ASSERT_EQ(b.data()[i], static_cast<char>(i * 7)) << i;
}

TEST(InlineBuffer, GrowsByDoublingAndKeepsBytes) {
    // Up to 512 bytes stay inline; beyond that the capacity doubles until it fits: 513 gives 1024,
    // 5000 gives 8192.
    const growth_case cases[] = {
        {0, 512, true}, {512, 512, true}, {513, 1024, false}, {5000, 8192, false}, {1u << 20, 1u << 20, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        inline_buffer b;
        b.resize(300);
        fill(b, 0, 300);
        b.resize(c.size);
        EXPECT_EQ(b.size(), c.size);
        EXPECT_EQ(b.capacity(), c.capacity);
        EXPECT_EQ(b.is_inline(), c.stays_inline);
        // Shrinking to 0 leaves no bytes to compare, hence the minimum.
        expect_filled(b, std::min<size_t>(300, c.size));
    }
}

TEST(InlineBuffer, LaterGrowthKeepsHeapBytesAndNeverShrinks) {
    inline_buffer b;
    b.resize(513);
    fill(b, 0, 513);
    b.resize(5000);
    fill(b, 513, 5000);
    b.resize(20000);
    EXPECT_EQ(b.capacity(), 32768u);
    expect_filled(b, 5000);
    b.resize(10);
    EXPECT_EQ(b.capacity(), 32768u);
    // A reserve below the capacity must not change the size.
    b.reserve(100);
    EXPECT_EQ(b.size(), 10u);
}

TEST(InlineBuffer, ViewsAndCopiesTheBytesInUse) {
    inline_buffer b;
    b.resize(3);
    b.data()[0] = 'a';
    // The zero byte shows that the length comes from the size, not from a terminator.
    b.data()[1] = 0;
    b.data()[2] = 'c';
    std::string expected("a\0c", 3);
    EXPECT_EQ(b.str(), expected);
    EXPECT_EQ(b.view(), substring(expected));
    std::string out = "x";
    b.append_to(out);
    EXPECT_EQ(out, "x" + expected);
    std::ostringstream os;
    os << b;
    EXPECT_EQ(os.str(), expected);
}

}  // namespace
