#include "vantrel/text/token_storage.h"

#include "support/demo_grammar.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TokenStorageRead, EmptyStorage) {
    TokenStorage s(make_demo_syntax());
    EXPECT_EQ(s.size(), 0);
    EXPECT_EQ(s.charAt(0), 0u);
    int32_t row = -1, column = -1;
    s.rowcol(0, row, column);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(column, 0);
    EXPECT_EQ(s.textPoint(5, 5), 0);
    EXPECT_EQ(s.substr(Region(-4, 9)), U"");
    EXPECT_EQ(s.begin(), s.end());
}

struct RowsFixture : testing::Test {
    RowsFixture() { s.insert(0, text); }
    const std::u32string text = U"ab\ncd\n\nef";
    TokenStorage s{make_demo_syntax()};
};

TEST_F(RowsFixture, CharactersAndSubstrings) {
    EXPECT_EQ(s.size(), 9);
    EXPECT_EQ(s.charAt(3), U'c');
    EXPECT_EQ(s.charAt(9), 0u);
    EXPECT_EQ(s.charAt(-1), 0u);
    EXPECT_EQ(s.substr(Region(5, 1)), U"b\ncd");
    EXPECT_EQ(s.substr(Region(-3, 2)), U"ab");
    EXPECT_EQ(s.substr(Region(7, 100)), U"ef");
    EXPECT_EQ(s.allText(), text);
}

TEST_F(RowsFixture, RowsAndColumns) {
    struct Case {
        int64_t offset;
        int32_t row, column;
    };
    // A line feed belongs to the row it ends; the offset after it starts the next row.
    const Case cases[] = {{0, 0, 0}, {2, 0, 2}, {3, 1, 0},   {5, 1, 2}, {6, 2, 0},
                          {7, 3, 0}, {9, 3, 2}, {100, 3, 2}, {-5, 0, 0}};
    for (const Case& c : cases) {
        int32_t row, column;
        s.rowcol(c.offset, row, column);
        EXPECT_EQ(row, c.row) << c.offset;
        EXPECT_EQ(column, c.column) << c.offset;
    }
}

TEST_F(RowsFixture, TextPoints) {
    struct Case {
        int32_t row, column;
        int64_t offset;
    };
    const Case cases[] = {{0, 0, 0}, {1, 0, 3}, {1, 1, 4},  {1, 5, 8},  // a long column runs into later lines
                          {3, 1, 8}, {4, 0, 9}, {3, 10, 9}, {-1, -1, 0}, {2, 0, 6}};
    for (const Case& c : cases) EXPECT_EQ(s.textPoint(c.row, c.column), c.offset) << c.row << ":" << c.column;
}

// Columns with tabs expanded, set against expanding the line's own characters: tabs inside
// tokens, at a line's start, after a line feed, in a line spanning many nodes, and tab sizes
// below 1.
TEST(TokenStorageRead, TabbedColumnsAgreeWithTheLinesCharacters) {
    TokenStorage s(make_demo_syntax());
    std::u32string text = U"\tab\t\tc\nxy\tz\n";
    for (int i = 0; i < 4000; ++i) text += i % 9 == 0 ? U"q\t(a);" : U"word + ";
    text += U"\t\n";
    s.insert(0, text);
    ASSERT_GT(s.tree().nodeCount(), 3u);
    for (int64_t tab : {-3, 0, 1, 4, 8}) {
        for (int64_t offset = 0; offset <= int64_t(text.size()); offset += offset < 40 ? 1 : 97) {
            int64_t line_start = offset;
            while (line_start > 0 && text[size_t(line_start - 1)] != U'\n') --line_start;
            const int64_t stop = std::max<int64_t>(tab, 1);
            int64_t want = 0;
            for (int64_t i = line_start; i < offset; ++i) want += text[size_t(i)] == U'\t' ? stop - want % stop : 1;
            ASSERT_EQ(s.tabbedColumn(offset, tab), want) << "offset " << offset << ", tab " << tab;
        }
    }
    EXPECT_EQ(s.tabbedColumn(-5, 4), 0);
}

TEST(TokenStorageRead, IteratorWalksAcrossNodes) {
    TokenStorage s(make_demo_syntax());
    std::u32string text;
    for (int i = 0; i < 3000; ++i) text += U"x" + std::u32string(1, static_cast<char32_t>(U'a' + i % 26)) + U" ";
    s.insert(0, text);
    ASSERT_GT(s.tree().nodeCount(), 2u);
    std::u32string forward(s.begin(), s.end());
    EXPECT_EQ(forward, text);
    std::u32string backward;
    for (auto it = s.end(); it != s.begin();) backward += *--it;
    EXPECT_EQ(std::u32string(backward.rbegin(), backward.rend()), text);
    // Neighbouring lookups step the cached position.
    for (int64_t o = 4000; o > 3990; --o) EXPECT_EQ(*s.iteratorAt(o), text[o]);
    // Lookups far apart descend from the root and scan a node from either end: the position
    // holds the offset's character, at its index in the token.
    for (int64_t o = 0; o < int64_t(text.size()); o += 37) {
        const auto it = s.iteratorAt(o);
        ASSERT_EQ(it.offset, o);
        ASSERT_EQ(*it, text[size_t(o)]) << "offset " << o;
        ASSERT_LT(it.char_index, it.token()->length);
        ASSERT_EQ(usubstring(text.data() + o - it.char_index, text.data() + o - it.char_index + it.token()->length),
                  TokenChars(it.token()).text())
            << "offset " << o;
    }
    auto end = s.iteratorAt(1LL << 40);
    EXPECT_EQ(end.offset, s.size());
    EXPECT_TRUE(end.atEnd());
    EXPECT_EQ(end.node, s.tree().last);
}

}  // namespace
