/*
 * Checks the variable-length number coding and the table that maps symbol names to places in
 * files. A table is filled in a fixed order: files first, then symbols under the index of their
 * file, counted from 0 in the order added, then finalise(), and after that the queries. The tests
 * cover lookup by exact name, the sorted name list, growth far past the initial size, and the
 * building of paths.
 */
#include "quillet_text/index/symbol_table.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The leading one bits of the first byte tell how many bytes follow, and the value is stored high
// byte first. 300 is 0x12C, so it becomes 0x80 | 0x01 and then 0x2C. From 0x10000000 on, the first
// byte is a bare 0xF0 with four full bytes after it. The cases sit on both sides of each change of
// length.
TEST(symbol_table, numbers_encode_in_one_to_five_bytes_and_decode_back) {
    struct {
        uint32_t value;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {0, {0x00}},
        {0x7f, {0x7f}},
        {0x80, {0x80, 0x80}},
        {300, {0x81, 0x2C}},
        {0x3fff, {0xBF, 0xFF}},
        {0x4000, {0xC0, 0x40, 0x00}},
        {70000, {0xC1, 0x11, 0x70}},
        {0x200000, {0xE0, 0x20, 0x00, 0x00}},
        {0x0fffffff, {0xEF, 0xFF, 0xFF, 0xFF}},
        {0x10000000, {0xF0, 0x10, 0x00, 0x00, 0x00}},
        {0xffffffff, {0xF0, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const auto& c : cases) {
        uint8_t out[5] = {};
        const size_t n = encode_index_number(c.value, out);
        EXPECT_EQ(std::vector<uint8_t>(out, out + n), c.bytes) << c.value;
        uint32_t back = 0;
        // The decoder returns the bytes it used, which must equal the bytes written, or a reader
        // of consecutive numbers would lose its place.
        EXPECT_EQ(decode_index_number(out, back), n) << c.value;
        EXPECT_EQ(back, c.value);
    }
}

// Gives the location a named type, so that std::vector{at(...)} can deduce its element type.
symbol_table_location at(uint32_t f, uint32_t r, uint32_t c) { return {f, r, c}; }

TEST(symbol_table, lookup_gives_every_place_in_the_order_added) {
    symbol_table t(2);
    t.add_file("a.c", "/p", "");
    t.add_file("b.c", "/p", "");
    t.add_symbols(0, {{1, 2, "main"}, {3, 0, ""}, {4, 5, "helper"}});
    t.add_symbols(1, {{7, 1, "main"}, {300, 70000, "main"}});
    t.finalise();
    EXPECT_EQ(t.lookup("main"), (std::vector{at(0, 1, 2), at(1, 7, 1), at(1, 300, 70000)}));
    EXPECT_EQ(t.lookup("helper"), (std::vector{at(0, 4, 5)}));
    // Only whole names match, so the start of "main" finds nothing.
    EXPECT_TRUE(t.lookup("mai").empty());
    EXPECT_TRUE(t.lookup("").empty());  // empty names are never stored
    EXPECT_EQ(t.name_count(), 2u);
}

TEST(symbol_table, names_come_in_byte_order_filtered_by_byte_length) {
    symbol_table t(1);
    t.add_file("x.c", "/p", "");
    t.add_symbols(0, {{0, 0, "ab"}, {0, 0, "abc"}, {0, 0, "\xc3\xa9t"}, {0, 0, "Zeta"}, {0, 0, "zeta"}, {0, 0, "Abc"}});
    t.finalise();
    arena memory(4096);
    std::vector<substring> names;
    // Bytes compare as unsigned: 'Z' (0x5A) comes before 'a' (0x61), and 0xC3 comes last. As
    // signed values, 0xC3 would come first.
    t.names_with_min_length(3, memory, names);
    std::vector<std::string> got;
    for (substring s : names) got.emplace_back(s.data(), s.size());
    // "ab" is too short; the two-character "\xc3\xa9t" has three bytes; capitals sort first.
    EXPECT_EQ(got, (std::vector<std::string>{"Abc", "Zeta", "abc", "zeta", "\xc3\xa9t"}));
}

TEST(symbol_table, many_names_survive_the_table_growing) {
    symbol_table t(0);  // a hint of no files: the name table starts with one slot
    t.add_file("f", "/p", "");
    std::vector<indexed_symbol> symbols;
    // Each name has its own row, so a slot mixed up while growing shows as a wrong place:
    // "name499" must give row 499, column 2.
    for (uint32_t i = 0; i < 5000; ++i) symbols.push_back({i, i % 7, "name" + std::to_string(i)});
    t.add_symbols(0, symbols);
    t.finalise();
    ASSERT_EQ(t.name_count(), 5000u);
    for (uint32_t i = 0; i < 5000; i += 499)
        EXPECT_EQ(t.lookup("name" + std::to_string(i)), (std::vector{at(0, i, i % 7)}));
}

TEST(symbol_table, paths_join_folder_and_display_prefix) {
    symbol_table t(3);
    t.add_file("src/a.c", "/work/one", "");
    t.add_file("b.c", "/work/two", "two");
    t.add_file("c.c", "/work/one", "");
    t.add_symbols(0, {{0, 0, "fa"}});
    t.finalise();
    std::string buffer;
    struct {
        uint32_t file;
        const char* full;
        const char* shown;
    } cases[] = {{0, "/work/one/src/a.c", "src/a.c"}, {1, "/work/two/b.c", "two/b.c"}, {2, "/work/one/c.c", "c.c"}};
    for (const auto& c : cases) {
        // The same buffer serves both calls, so each result is compared before the next call can
        // overwrite it.
        substring full = t.full_path(at(c.file, 0, 0), buffer);
        EXPECT_EQ(std::string(full.data(), full.size()), c.full);
        substring shown = t.display_path(at(c.file, 0, 0), buffer);
        EXPECT_EQ(std::string(shown.data(), shown.size()), c.shown);
    }
    // An index beyond the three files gives an empty path.
    EXPECT_TRUE(t.full_path(at(9, 0, 0), buffer).empty());
}

}  // namespace
