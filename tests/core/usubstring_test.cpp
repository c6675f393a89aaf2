/*
 * Checks usubstring as a view of char32_t text, and copy(), which puts the text into an arena with
 * a closing zero.
 */
#include "core/usubstring.h"

#include "core/arena.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(Usubstring, ViewsAWholeString) {
    std::u32string s = U"a\U0001F600b";
    usubstring u(s);
    // The emoji is a single char32_t, hence three elements.
    EXPECT_EQ(u.size(), 3u);
    EXPECT_EQ(u.str(), s);
    EXPECT_EQ(u, usubstring(s));
    EXPECT_FALSE(u == usubstring(s.data(), s.data() + 2));
    EXPECT_FALSE(u == usubstring(U"a\U0001F600c"));
}

TEST(Usubstring, CopyIsAlignedAndZeroTerminated) {
    arena a(64);
    a.alloc(1);  // misalign the cursor
    std::u32string s = U"xyz";
    usubstring copy = usubstring(s).copy(a);
    // Changing the source shows that the copy has its own characters.
    s[0] = U'q';
    EXPECT_EQ(reinterpret_cast<uintptr_t>(copy.begin()) % 4, 0u);
    EXPECT_EQ(copy.str(), U"xyz");
    EXPECT_EQ(*copy.end(), U'\0');
    // Even an empty copy gets its zero, so begin() can be read.
    usubstring empty = usubstring().copy(a);
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(*empty.begin(), U'\0');
}

}  // namespace
