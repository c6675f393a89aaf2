#include "vantrel/text/compact_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

enum form { inline_form, heap_form, compressed_form };

form form_of(const compact_text& text) {
    if (text.is_compressed()) return compressed_form;
    return text.is_inline() ? inline_form : heap_form;
}

TEST(CompactText, FormFollowsTheUtf8Length) {
    struct Case {
        std::u32string text;
        form expected;
        uint32_t stored;  // the low 31 bits of the length word; 0 means "not checked"
    };
    const std::u32string four_byte_chars(3, U'\U0001F600');  // 12 UTF-8 bytes in 3 characters
    const Case cases[] = {
        {U"", inline_form, 0},
        {std::u32string(12, U'a'), inline_form, 12},
        {four_byte_chars, inline_form, 12},
        {std::u32string(13, U'a'), heap_form, 13},
        {std::u32string(6, U'\u00e9') + U"a", heap_form, 13},
        {std::u32string(63, U'a'), heap_form, 63},
        {std::u32string(64, U'a'), compressed_form, 0},
        {std::u32string(5000, U'\u4e2d'), compressed_form, 0},
    };
    for (const Case& c : cases) {
        compact_text text(c.text);
        EXPECT_EQ(form_of(text), c.expected) << c.text.size();
        if (c.stored) {
            EXPECT_EQ(text.length_word(), c.stored);
        }
        EXPECT_EQ(text.text(), c.text) << c.text.size();
    }
}

TEST(CompactText, CopiesAreDeepInEveryForm) {
    const std::u32string texts[] = {U"short", std::u32string(40, U'x'), std::u32string(300, U'y') + U"\u00e9z"};
    for (const std::u32string& original : texts) {
        compact_text* first = new compact_text(original);
        compact_text copy(*first);
        compact_text assigned(U"something else, long enough for the heap");
        assigned = *first;
        assigned = assigned;
        delete first;  // the copies must not share its bytes
        EXPECT_EQ(copy.text(), original);
        EXPECT_EQ(assigned.text(), original);
        EXPECT_EQ(form_of(copy), form_of(compact_text(original)));
    }
}

TEST(CompactText, ClearEmptiesEveryForm) {
    for (size_t length : {5u, 30u, 200u}) {
        compact_text text(std::u32string(length, U'q'));
        text.clear();
        EXPECT_EQ(text.length_word(), 0u);
        EXPECT_EQ(text.text(), U"");
    }
}

}  // namespace
