/*
 * Checks that a compact_text gives back exactly the text it was built from and picks its storage
 * by content. Up to 12 UTF-8 bytes stay inline, 13 to 63 go to the heap, 64 or more are
 * compressed, and text with no UTF-8 form is kept as raw units. Long texts can also be read in
 * through a callback and read out in pieces. Copying, moving and clearing are checked over these
 * forms.
 */
#include "vantrel/text/compact_text.h"

#include "core/utf.h"
#include "support/test_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

enum form { inline_form, heap_form, compressed_form, units_form };

form form_of(const compact_text& text) {
    if (text.is_units()) return units_form;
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
    // The rows sit on both sides of the limits and count bytes, not characters: six two-byte
    // letters plus one plain letter make 13, one too many for inline.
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
        // A compressed length depends on the deflate output, so those rows carry 0 and check only
        // the form and the text.
        if (c.stored) {
            EXPECT_EQ(text.length_word(), c.stored);
        }
        EXPECT_EQ(text.text(), c.text) << c.text.size();
    }
}

// A text read in pieces gives back exactly the text, in the form the whole text would take.
TEST(CompactText, ATextReadInPiecesComesBackWhole) {
    std::u32string mixed;
    for (int i = 0; mixed.size() < 2500000; ++i)
        mixed += U"line \u00e9\U0001F600 " + std::u32string(size_t(i % 7), U'x') + U"\n";
    std::u32string broken = mixed;
    broken[2100000] = char32_t(0xD800);  // a lone surrogate past the first pieces
    struct Case {
        const char* what;
        std::u32string text;
        form expected;
    };
    const Case cases[] = {
        {"short: one piece", U"a short text, one piece", heap_form},
        {"one piece exactly", std::u32string(size_t(1) << 20, U'a'), compressed_form},
        {"many pieces, characters across their ends", mixed, compressed_form},
        {"a unit that is not Unicode in a later piece", broken, units_form},
    };
    std::vector<Case> all(std::begin(cases), std::end(cases));
    // Characters of two, three and four bytes across the end of the first piece of bytes.
    for (char32_t c : {U'\u00e9', U'\u4e2d', U'\U0001F600'})
        for (int before = 1; before <= 3; ++before) {
            // Places c so that it starts 1 to 3 bytes before the end of the piece. With one byte
            // left, a four-byte character has one byte in the first piece and three in the next.
            std::u32string t(size_t(compact_text::kPieceBytes - before), U'a');
            t += c;
            t += std::u32string(300000, U'b');
            all.push_back({"a character across a piece's end", t, compressed_form});
        }
    for (const Case& c : all) {
        SCOPED_TRACE(c.what);
        int64_t read = 0;
        // The callback hands out the requested range. The constructor may ask for a range more
        // than once, which is why read is checked as at least the text size.
        compact_text text(int64_t(c.text.size()), [&](int64_t at, int64_t count) {
            read += count;
            return c.text.substr(size_t(at), size_t(count));
        });
        EXPECT_EQ(form_of(text), c.expected);
        EXPECT_TRUE(text.text() == c.text);
        EXPECT_GE(read, int64_t(c.text.size()));
        std::u32string joined;
        int pieces = 0;
        text.forEachPiece([&](const std::u32string& piece) {
            joined += piece;
            ++pieces;
        });
        EXPECT_TRUE(joined == c.text);
        EXPECT_EQ(pieces > 1, text.isLong());
    }
}

// Long texts are deflated piece by piece on several threads and joined into one stream: the
// project's own source tree and a log come back exactly, whole (one inflate of the stream, which
// checks its Adler-32) and piece by piece, from a record smaller than the text.
TEST(CompactText, RealFilesComeBackFromTheJoinedStream) {
    std::u32string tree;
    std::vector<std::filesystem::path> files;
    for (const char* folder : {"core", "vantrel", "quillet_text"})
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(support::test_data_dir() + "/../../" + folder))
            if (entry.is_regular_file()) files.push_back(entry.path());
    // Directory iteration has no specified order; sorting makes the joined text the same from run
    // to run.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        tree += utf8_to_utf32(bytes.str());
    }
    std::u32string log;
    for (int i = 0; log.size() < 5000000; ++i)
        log +=
            utf8_to_utf32("2024-06-11T10:" + std::to_string(i % 60) + " worker-" + std::to_string(i % 8) +
                          " request id=" + std::to_string(i * 7919) + " served in " + std::to_string(i % 97) + "ms\n");
    for (const std::u32string* text : {&tree, &log}) {
        // Guards the input itself: a shorter text might not exercise the joining of several
        // pieces.
        ASSERT_GT(text->size(), size_t(2 * compact_text::kPieceBytes));
        compact_text record(int64_t(text->size()),
                            [&](int64_t at, int64_t count) { return text->substr(size_t(at), size_t(count)); });
        ASSERT_TRUE(record.is_compressed());
        // With the flag masked off, the length word is the stored size in bytes. Comparing it with
        // the character count is stricter than with the UTF-8 size, which is at least as large.
        EXPECT_LT(record.length_word() & ~compact_text::compressed_flag, text->size());
        EXPECT_TRUE(record.text() == *text);
        std::u32string joined;
        record.forEachPiece([&](const std::u32string& piece) { joined += piece; });
        EXPECT_TRUE(joined == *text);
    }
}

TEST(CompactText, CopiesAreDeepInEveryForm) {
    const std::u32string texts[] = {U"short", std::u32string(40, U'x'), std::u32string(300, U'y') + U"\u00e9z"};
    for (const std::u32string& original : texts) {
        compact_text* first = new compact_text(original);
        compact_text copy(*first);
        // The target already owns heap memory, so the assignment has to replace a buffer, not just
        // fill an empty object.
        compact_text assigned(U"something else, long enough for the heap");
        assigned = *first;
        // Self-assignment must not free the bytes it is about to copy.
        assigned = assigned;
        delete first;  // the copies must not share its bytes
        EXPECT_EQ(copy.text(), original);
        EXPECT_EQ(assigned.text(), original);
        EXPECT_EQ(form_of(copy), form_of(compact_text(original)));
    }
}

// Text without a UTF-8 form keeps its units, however short or long it is.
TEST(CompactText, TextThatIsNotUnicodeKeepsItsUnits) {
    // Lone surrogates and values above 0x10FFFF cannot be written as UTF-8. The single-unit rows
    // show that short texts skip the inline form, the 501-unit row that long ones skip
    // compression.
    const std::u32string texts[] = {
        std::u32string(1, char32_t(0xD800)),          std::u32string(U"a") + char32_t(0xDFFF) + U"b",
        std::u32string(1, char32_t(0x110000)),        std::u32string(1, char32_t(0xFFFFFFFF)),
        std::u32string(500, U'x') + char32_t(0xDC00),
    };
    for (const std::u32string& original : texts) {
        compact_text text(original);
        EXPECT_EQ(form_of(text), units_form) << original.size();
        EXPECT_EQ(text.text(), original);
        compact_text copy(text);
        compact_text moved(std::move(text));
        EXPECT_EQ(copy.text(), original);
        EXPECT_EQ(moved.text(), original);
    }
    // The highest code point and the code points around the surrogates are valid.
    EXPECT_EQ(form_of(compact_text(std::u32string(1, U'\U0010FFFF'))), inline_form);
    EXPECT_EQ(form_of(compact_text(std::u32string(U"\uD7FF\uE000"))), inline_form);
}

TEST(CompactText, MovesTakeTheBytesInEveryForm) {
    const std::u32string texts[] = {U"short", std::u32string(40, U'x'), std::u32string(300, U'y'),
                                    std::u32string(2, char32_t(0xD800))};
    for (const std::u32string& original : texts) {
        compact_text source(original);
        compact_text moved(std::move(source));
        EXPECT_EQ(moved.text(), original);
        // A moved-from text is empty and not just unspecified: a length word of 0 reads as a text
        // of no characters.
        EXPECT_EQ(source.length_word(), 0u);
        compact_text assigned(std::u32string(50, U'z'));
        assigned = std::move(moved);
        EXPECT_EQ(assigned.text(), original);
        EXPECT_EQ(moved.text(), U"");
    }
}

TEST(CompactText, ClearEmptiesEveryForm) {
    // The lengths pick the inline, heap and compressed forms in turn. A length word of 0
    // afterwards shows that the compressed flag is gone as well.
    for (size_t length : {5u, 30u, 200u}) {
        compact_text text(std::u32string(length, U'q'));
        text.clear();
        EXPECT_EQ(text.length_word(), 0u);
        EXPECT_EQ(text.text(), U"");
    }
}

}  // namespace
