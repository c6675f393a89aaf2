/*
 * Checks case folding, lowercasing, case variant cycles, character classes, class names and
 * grapheme steps, both on chosen code points and against one another. Folding is split at 0x80:
 * ASCII goes through unicode_ascii_fold and the rest through unicode_simple_fold, and the sweeps
 * below repeat that split. Lowercasing and case variants take ASCII directly. The expected values
 * belong to one data version, so newer tables would change some rows.
 */
#include "core/unicode_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One input and its expected result; an equal pair expects the input back unchanged.
struct fold_case {
    uint32_t from, to;
};

// The last row, 0x110000, lies one past the last code point and must come back unchanged instead
// of reading outside the tables.
TEST(UnicodeSimpleFold, FoldsByTheSevenZeroData) {
    const fold_case cases[] = {
        {0x00C9, 0x00E9}, {0x03A3, 0x03C3},     {0x03C2, 0x03C3},   {0x1E9E, 0x00DF},   {0x212A, 0x006B},
        {0x0345, 0x03B9}, {0x0130, 0x0130},     {0xA7B1, 0x0287},   {0xA7B2, 0xA7B2},   {0x13A0, 0x13A0},
        {0xFF21, 0xFF41}, {0x10400, 0x10428},   {0x10427, 0x1044F}, {0x118A0, 0x118C0}, {0x10428, 0x10428},
        {0x0041, 0x0041},  // ASCII is folded by callers through the byte table
        {0x00E9, 0x00E9}, {0x110000, 0x110000},
    };
    for (const fold_case& c : cases) EXPECT_EQ(unicode_simple_fold(c.from), c.to) << std::hex << c.from;
}

TEST(UnicodeSimpleFold, AsciiTableFoldsOnlyCapitals) {
    for (uint32_t c = 0; c < 128; ++c) {
        // 'A' is 65 and becomes 97, 'a'; the neighbours '@' and '[' must stay as they are.
        uint32_t want = c >= 'A' && c <= 'Z' ? c + 32 : c;
        EXPECT_EQ(unicode_ascii_fold[c], want) << c;
    }
}

// Rows sit at both ends of runs of capitals and just outside them, such as 'A', 'Z', '@' and '['.
// Values beyond Unicode, up to 0xFFFFFFFF, come back unchanged.
TEST(UnicodeTolower, LowersByTheSevenZeroData) {
    const fold_case cases[] = {
        {'A', 'a'},           {'Z', 'z'},
        {'a', 'a'},           {'@', '@'},
        {'[', '['},           {0, 0},
        {0x03A3, 0x03C3},     {0x03C2, 0x03C2},  // final sigma is already small; folding would change it
        {0x00B5, 0x00B5},     {0x017F, 0x017F},
        {0x0345, 0x0345},  // small letters that only fold
        {0x0130, 0x0069},  // lowers although it has no simple folding
        {0x00C0, 0x00E0},     {0x00D7, 0x00D7},
        {0x00DE, 0x00FE},  // a sign inside a run of capitals
        {0x0100, 0x0101},     {0x0101, 0x0101},
        {0x012E, 0x012F},     {0x0178, 0x00FF},
        {0x01C4, 0x01C6},     {0x01C5, 0x01C6},
        {0x0400, 0x0450},     {0x042F, 0x044F},
        {0x1E9E, 0x00DF},     {0x2126, 0x03C9},
        {0x212A, 0x006B},     {0xA7B1, 0x0287},
        {0xFF21, 0xFF41},     {0xA7B2, 0xA7B2},
        {0x13A0, 0x13A0},     {0x1C90, 0x1C90},  // not in the 7.0 data
        {0x10400, 0x10428},   {0x10427, 0x1044F},
        {0x10428, 0x10428},   {0x118A0, 0x118C0},
        {0x118BF, 0x118DF},   {'1', '1'},
        {0x2028, 0x2028},     {0x10FFFF, 0x10FFFF},
        {0x110000, 0x110000}, {0xFFFFFFFF, 0xFFFFFFFF},
    };
    for (const fold_case& c : cases) EXPECT_EQ(unicode_tolower(c.from), c.to) << std::hex << c.from;
}

TEST(UnicodeTolower, LowersOnceAndStaysInTheFoldingClass) {
    // Without the split, 'A' would fold to itself and its lower case 'a' would seem to be in
    // another class.
    auto fold = [](uint32_t c) { return c < 0x80 ? unicode_ascii_fold[c] : unicode_simple_fold(c); };
    for (uint32_t c = 0; c <= 0x10FFFF; ++c) {
        uint32_t lower = unicode_tolower(c);
        if (lower == c) continue;
        // A lower case result must be its own lower case, so a second pass over a text changes
        // nothing.
        ASSERT_EQ(unicode_tolower(lower), lower) << std::hex << c;
        // 0x0130 lowers to 0x69 but folds to itself, so the two folds differ.
        if (c != 0x0130) {  // the one code point that lowers without folding
            ASSERT_EQ(fold(lower), fold(c)) << std::hex << c;
        }
    }
}

TEST(UnicodeNextCaseVariant, CyclesThroughTheWholeClass) {
    // Each row lists a class in the order the function walks it, from the smallest code point up.
    const std::vector<std::vector<uint32_t>> cycles = {
        {0x01C4, 0x01C5, 0x01C6},
        {0x0345, 0x0399, 0x03B9, 0x1FBE},
        {0x03A9, 0x03C9, 0x2126},
        {0x0041, 0x0061},
        {0x004B, 0x006B, 0x212A},
        {0x10400, 0x10428},
        {0x118A0, 0x118C0},
        {0x0031},  // no variants
        {0x13A0},  // its lower case came after the data version
    };
    // The modulo sends the last member back to the first: 0x4B, 0x6B, 0x212A, then 0x4B again. A
    // row of one must return itself.
    for (const auto& cycle : cycles)
        for (size_t i = 0; i < cycle.size(); ++i)
            EXPECT_EQ(unicode_next_case_variant(cycle[i]), cycle[(i + 1) % cycle.size()]) << std::hex << cycle[i];
}

TEST(UnicodeNextCaseVariant, EveryBmpOrbitReturnsAndFoldsToOneValue) {
    for (uint32_t c = 1; c <= 0xFFFF; ++c) {
        uint32_t fold = c < 0x80 ? unicode_ascii_fold[c] : unicode_simple_fold(c);
        uint32_t x = c;
        // The cap ends the walk if a cycle never comes back to c, and the check after the loop
        // then fails. The class of 0x0345 needs four steps; a code point without variants is back
        // after one.
        for (int steps = 0; steps < 8; ++steps) {
            x = unicode_next_case_variant(x);
            if (x == c) break;
            // The split is made anew for each member, since a walk can leave ASCII, as from 0x6B
            // to 0x212A.
            uint32_t fx = x < 0x80 ? unicode_ascii_fold[x] : unicode_simple_fold(x);
            ASSERT_EQ(fx, fold) << std::hex << c << " via " << x;
        }
        ASSERT_EQ(x, c) << std::hex << c;
    }
}

// The mask may join several classes with |, and a match in one of them is enough.
struct ctype_case {
    uint32_t c, mask;
    bool is;
};

// The bare masks 1120 and 224 are the ones the next test expects for the names "word" and "graph".
// The last row has a title case letter, which is neither upper nor lower, so even the joined mask
// fails.
TEST(UnicodeIsctype, ClassesFollowCategoriesAndLists) {
    const ctype_case cases[] = {
        {0x000E, uclass_space, true},
        {0x001C, uclass_space, false},
        {0x0085, uclass_space, true},
        {0x2029, uclass_space, true},
        {0x0020, uclass_print, true},
        {0x0007, uclass_print, false},
        {0x0378, uclass_print, false},
        {0xE000, uclass_print, true},
        {'_', 1120, true},
        {0x0301, 1120, true},
        {'-', 1120, false},
        {0x00E9, uclass_alpha, true},
        {0x0661, uclass_digit, true},
        {'F', uclass_xdigit, true},
        {'g', uclass_xdigit, false},
        {0x3000, uclass_horizontal_space, true},
        {0x000A, uclass_horizontal_space, false},
        {0x2028, uclass_vertical_space, true},
        {'a', uclass_unicode, false},
        {0x00A0, uclass_blank, true},
        {0x0009, uclass_blank, false},
        {'!', uclass_punct, true},
        {'+', uclass_punct, false},
        {'+', 224, false},
        {0x01C5, uclass_upper | uclass_lower, false},
    };
    for (const ctype_case& c : cases) EXPECT_EQ(unicode_isctype(c.c, c.mask), c.is) << std::hex << c.c << " " << c.mask;
}

// A name for a union has the bits of its parts: alpha 32 and d 64 give alnum 96. The result 0
// means no such name, so "alph" and "alphabet" show that neither a prefix nor a longer word
// matches.
TEST(UnicodeClassMask, FindsNamesExactlyOrFolded) {
    const struct {
        std::u32string name;
        uint32_t mask;
    } cases[] = {
        {U"alpha", 32},   {U"ALPHA", 32}, {U"Word", 1120},    {U"w", 1120},       {U"d", 64},
        {U"xdigit", 256}, {U"alnum", 96}, {U"graph", 224},    {U"unicode", 2048}, {U"alphabet", 0},
        {U"alph", 0},     {U"", 0},       {U"\u212Aigit", 0}, {U"\u0130", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(unicode_class_mask(usubstring(c.name)), c.mask);
}

TEST(NextGrapheme, SkipsCombiningMarks) {
    std::u32string text = U"e\u0301\u0302f";
    const char32_t* b = text.data();
    const char32_t* e = b + text.size();
    // The base letter and its two marks are passed in one step, three elements, which leads to
    // 'f'.
    EXPECT_EQ(next_grapheme(b, e), b + 3);
    EXPECT_EQ(next_grapheme(b + 3, e), e);
    // At the end the pointer stays put, so a stepping loop has to test for the end itself.
    EXPECT_EQ(next_grapheme(e, e), e);
    std::u32string mark = U"\u0301";
    // A mark with no base before it still counts as one step, so a loop keeps moving.
    EXPECT_EQ(next_grapheme(mark.data(), mark.data() + 1), mark.data() + 1);
    EXPECT_TRUE(is_combining_mark(0xFE2F));
    EXPECT_FALSE(is_combining_mark(0x0370));
}

}  // namespace
