#include "vantrel/text/lexer/u32_string_pool.h"

#include "core/arena.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(U32StringPool, EqualTextsShareOneTerminatedCopy) {
    arena a(64);
    U32StringPool pool(a);
    std::u32string source = U"\\b(if|else)\\b";
    usubstring first = pool.intern(source);
    EXPECT_NE(first.data(), source.data());
    EXPECT_EQ(first[first.size()], U'\0');

    // The copy outlives the text it came from, and a later equal text finds it.
    source.assign(source.size(), U'x');
    usubstring again = pool.intern(std::u32string(U"\\b(if|else)\\b"));
    EXPECT_EQ(again.data(), first.data());
    EXPECT_EQ(again.str(), U"\\b(if|else)\\b");

    // Texts that differ only past a NUL, or by a prefix, stay apart; many texts over small
    // arena blocks keep their copies.
    const std::u32string with_nul(U"a\0b", 3);
    EXPECT_NE(pool.intern(with_nul).data(), pool.intern(std::u32string(U"a")).data());
    EXPECT_EQ(pool.intern(with_nul).str(), with_nul);
    EXPECT_TRUE(pool.intern(std::u32string()).empty());
    for (char32_t c = U'a'; c <= U'z'; ++c) pool.intern(std::u32string(20, c));
    EXPECT_EQ(pool.intern(std::u32string(20, U'q')).str(), std::u32string(20, U'q'));
    EXPECT_EQ(pool.intern(std::u32string(U"\\b(if|else)\\b")).data(), first.data());
}

}  // namespace
