/*
 * Checks that equal texts share one record, so that comparing handles replaces comparing text. Ids
 * follow the order of first interning, and the table's capacity follows the count. A copied pool
 * starts with its source's records and then grows on its own.
 */
#include "vantrel/text/lexer/interned_string.h"

#include "core/arena.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(InternedString, SameTextSameRecord) {
    arena a(256);
    InternedStringPool pool(a);
    InternedString x = pool.intern("source.demo");
    EXPECT_EQ(x, pool.intern(std::string("source.demo")));
    EXPECT_FALSE(x == pool.intern("source.dem"));
    EXPECT_EQ(x.text(), substring("source.demo"));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(x.record()) % 8, 0u);

    // The empty string has a record of its own and is not the null handle.
    InternedString empty = pool.intern("");
    EXPECT_FALSE(empty.null());
    EXPECT_EQ(empty.length(), 0u);
    EXPECT_TRUE(InternedString().null());
    EXPECT_FALSE(empty == InternedString());

    const std::string with_nul("a\0b", 3);
    InternedString nul = pool.intern(with_nul);
    EXPECT_EQ(nul.length(), 3u);
    EXPECT_FALSE(nul == pool.intern("a"));
    EXPECT_EQ(nul, pool.intern(with_nul));
}

TEST(InternedString, IdsAndGrowth) {
    arena a(256);
    InternedStringPool pool(a);
    EXPECT_EQ(pool.capacity(), 0u);
    // Capacity is the smallest power of two that is at least twice the count: 4 strings fit in 8,
    // the fifth needs 16, the ninth 32.
    const uint32_t expected[] = {2, 4, 8, 8, 16, 16, 16, 16, 32};
    for (uint32_t i = 0; i < 9; ++i) {
        InternedString s = pool.intern(std::to_string(i));
        EXPECT_EQ(s.id(), i);
        EXPECT_EQ(pool.capacity(), expected[i]) << i;
    }
    EXPECT_EQ(pool.count(), 9u);
}

TEST(InternedString, CopiesShareTheSourceRecords) {
    arena a(256), b(256);
    InternedStringPool source(a);
    InternedString one = source.intern("one");
    source.intern("two");
    source.intern("three");
    // Handles from the source stay valid in the copy, while new strings go to the copy alone:
    // "four" gets id 3 and the source still counts 3.
    InternedStringPool copy(source, b);
    EXPECT_EQ(copy.capacity(), source.capacity());
    EXPECT_EQ(copy.intern("one"), one);
    InternedString four = copy.intern("four");
    EXPECT_EQ(four.id(), 3u);
    EXPECT_EQ(copy.count(), 4u);
    EXPECT_EQ(source.count(), 3u);

    arena c(256), d(256);
    InternedStringPool empty(c);
    InternedStringPool empty_copy(empty, d);
    EXPECT_EQ(empty_copy.capacity(), 1u);
    empty_copy.intern("x");
    EXPECT_EQ(empty_copy.capacity(), 2u);
}

TEST(InternedString, StartUpKeysLiveInTheProcessPool) {
    EXPECT_EQ(interned_keys::scopeName.text(), substring("scopeName"));
    arena a(256);
    InternedStringPool copy(interned_string_pool(), a);
    EXPECT_EQ(copy.intern("patterns"), interned_keys::patterns);
}

}  // namespace
