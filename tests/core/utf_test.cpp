/*
 * Checks conversion between UTF-8, UTF-16 and UTF-32 at two levels. The string and buffer forms
 * convert a whole text and give nothing for an invalid one, while the low-level loops also report
 * a result code and leave both cursors where work stopped. One table of valid texts drives
 * decoding and encoding, so a new row is tried in both directions. Result codes, stop positions
 * and written output are compared together, because a caller that resumes depends on all three.
 */
#include "core/utf.h"

#include "core/inline_buffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// Valid UTF-8 with its code points, covering every length and the limits of each.
struct valid_case {
    std::string utf8;
    std::u32string utf32;
    std::u16string utf16;
};

// Texts with an embedded NUL carry the s suffix, since a plain literal would end at the NUL.
// Characters above U+FFFF list their UTF-16 units by number: U+1F600 less 0x10000 is 0xF600, whose
// upper ten bits give 0xD83D and lower ten bits 0xDE00.
const valid_case valid_cases[] = {
    {"", U"", u""},
    {"a\0b"s, U"a\0b"s, u"a\0b"s},
    {"\x7F", U"\x7F", u"\x7F"},
    {"\xC2\x80", U"\x80", u"\x80"},
    {"\xC3\xA9t\xC3\xA9", U"\xE9t\xE9", u"\xE9t\xE9"},
    {"\xDF\xBF", U"\x7FF", u"\x7FF"},
    {"\xE0\xA0\x80", U"\x800", u"\x800"},
    {"\xE2\x82\xAC", U"\x20AC", u"\x20AC"},
    {"\xED\x9F\xBF", U"\xD7FF", u"\xD7FF"},
    {"\xEE\x80\x80", U"\xE000", u"\xE000"},
    {"\xEF\xBF\xBF", U"\xFFFF", u"\xFFFF"},
    {"\xF0\x90\x80\x80", U"\U00010000", {0xD800, 0xDC00}},
    {"a\xF0\x9F\x98\x80", U"a\U0001F600", {0x61, 0xD83D, 0xDE00}},
    {"\xF4\x8F\xBF\xBF", U"\U0010FFFF", {0xDBFF, 0xDFFF}},
    {"0123456789abcdef\xE4\xB8\xAD", U"0123456789abcdef\x4E2D", u"0123456789abcdef\x4E2D"},
};

// Invalid anywhere in the text: every decoder refuses it.
const std::string invalid_cases[] = {
    "\xC0\x80",          // overlong NUL
    "\xC1\xBF",          // overlong
    "\xE0\x80\xAF",      // overlong three-byte
    "\xF0\x8F\xBF\xBF",  // overlong four-byte
    "\xED\xA0\x80",      // high surrogate
    "\xED\xBF\xBF",      // low surrogate
    "\xF4\x90\x80\x80",  // above U+10FFFF
    "\xF5\x80\x80\x80",  // lead byte that never occurs
    "\xFF",
    "\x80",                  // continuation without lead
    "a\xE2\x41",             // sequence broken by ASCII
    "abcdefghijkl\xC3\xC3",  // broken after the ASCII fast path
    "\xE2\x82 \xAC",
};

TEST(Utf8Decoding, ValidTextInEveryForm) {
    for (const auto& c : valid_cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(utf8_to_u32string(c.utf8), c.utf32);
        EXPECT_EQ(utf8_to_utf32(c.utf8), c.utf32);
        EXPECT_EQ(utf8_to_wstring(c.utf8), c.utf16);
        EXPECT_EQ(utf8_count_code_points(c.utf8), c.utf32.size());

        inline_buffer b32;
        usubstring u = utf8_to_utf32_buffer(c.utf8, b32);
        EXPECT_EQ(u.str(), c.utf32);
        // The buffer's size is in bytes, four for each code point, and takes in no terminator.
        EXPECT_EQ(b32.size(), c.utf32.size() * 4);

        inline_buffer b16;
        size_t units = utf8_to_utf16_buffer(c.utf8, b16);
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(b16.data()), units), c.utf16);

        // UTF-16 never needs more units than UTF-8 has bytes: one to three bytes give one unit and
        // four bytes give two. The extra element keeps the array non-empty for the empty text.
        std::vector<char16_t> array(c.utf8.size() + 1, 0xFFFF);
        size_t n = utf8_to_utf16_array(c.utf8.data(), c.utf8.size(), array.data(), array.size());
        EXPECT_EQ(std::u16string(array.data(), n), c.utf16);
    }
    EXPECT_EQ(utf8_to_utf32_cstr("\xC3\xA9"), U"\xE9");
}

TEST(Utf8Decoding, InvalidTextGivesNothing) {
    for (const auto& text : invalid_cases) {
        SCOPED_TRACE(text);
        // A bad byte discards the valid text before it too: the row with twelve letters ahead of
        // the broken sequence gives an empty string, not the letters.
        EXPECT_EQ(utf8_to_u32string(text), U"");
        EXPECT_EQ(utf8_to_wstring(text), u"");
        EXPECT_EQ(utf8_count_code_points(text), 0u);
        inline_buffer b32;
        // Both the returned view and the buffer must be empty, so a caller that looks only at the
        // buffer sees no partial text.
        EXPECT_TRUE(utf8_to_utf32_buffer(text, b32).empty());
        EXPECT_EQ(b32.size(), 0u);
        inline_buffer b16;
        EXPECT_EQ(utf8_to_utf16_buffer(text, b16), 0u);
        char16_t array[32];
        // The nonzero mark proves that the failing call itself writes a zero into the first unit,
        // so a caller that ignores the result still finds an ended string.
        array[0] = 0xFFFF;
        EXPECT_EQ(utf8_to_utf16_array(text.data(), text.size(), array, 32), 0u);
        EXPECT_EQ(array[0], 0);
    }
}

// A text cut inside its last character keeps its complete part in the UTF-32 forms and in the
// count, but the wstring form rejects it as a whole. Code that moves from one form to the other
// changes what happens to a cut text.
TEST(Utf8Decoding, IncompleteEndIsIgnoredForUtf32ButInvalidForUtf16) {
    for (std::string text : {"a\xE2\x82", "a\xF0\x9F\x98", "a\xC3"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(utf8_to_u32string(text), U"a");
        EXPECT_EQ(utf8_count_code_points(text), 1u);
        inline_buffer b;
        EXPECT_EQ(utf8_to_utf32_buffer(text, b).str(), U"a");
        EXPECT_EQ(utf8_to_wstring(text), u"");
    }
    EXPECT_EQ(utf8_to_u32string("\xE2\x82"), U"");
}

// Three units do not fit in two, and the array form reports that as 0 with an empty string, not as
// the first two letters. A result of 0 therefore stands for empty input, invalid input and too
// little room alike.
TEST(Utf8Decoding, OutputTooSmallFailsTheArrayForm) {
    char16_t array[2] = {0xFFFF, 0xFFFF};
    EXPECT_EQ(utf8_to_utf16_array("abc", 3, array, 2), 0u);
    EXPECT_EQ(array[0], 0);
    EXPECT_EQ(utf8_to_utf16_array("\xF0\x9F\x98\x80", 4, array, 1), 0u);  // a pair needs two units
}

// One call of a low-level decoder: result code and where both cursors stop.
struct step_case {
    std::string input;
    // Room in output units, not bytes.
    size_t out_capacity;
    int rc;
    // Byte offset of the input cursor after the call.
    size_t in_stop;
    // Output produced before the stop counts even when the result is an error.
    size_t units_written;
};

TEST(Utf8Decoding, LowLevelResultsAndCursors) {
    // An invalid sequence stops at the first byte that cannot belong there, which need not be its
    // lead. C0 can never lead, so the cursor stays at 0. In "xy" ED A0 80 the lead ED is
    // acceptable and A0 after it is not, so the cursor ends at 3 with two units written.
    const step_case utf32_cases[] = {
        {"", 4, utf_done, 0, 0},
        {"ab\xE2\x82\xAC", 8, utf_done, 5, 3},
        {"ab\xE2\x82", 8, utf_incomplete, 2, 2},         // back to the lead byte
        {"ab\xE2\x82\xAC", 2, utf_output_full, 2, 2},    // at the character that did not fit
        {"abcdefghijklmnop", 9, utf_output_full, 9, 9},  // fast path stops at the output end
        {"a\xC3\xA9", 1, utf_output_full, 1, 1},
        {"a\xE2\x41", 8, utf_invalid, 2, 1},  // on the rejected byte
        {"\xC0\x80", 8, utf_invalid, 0, 0},
        {"xy\xED\xA0\x80", 8, utf_invalid, 3, 2},
        {"\xF4\x90\x80\x80", 8, utf_invalid, 1, 0},
        {"abcdefgh\x80", 16, utf_invalid, 8, 8},
    };
    for (const auto& c : utf32_cases) {
        SCOPED_TRACE(c.input);
        // The vector is exactly as large as the stated room, so the end pointer handed to the
        // decoder is the true end of the storage.
        std::vector<char32_t> out(c.out_capacity);
        const char* in = c.input.data();
        char32_t* o = out.data();
        EXPECT_EQ(utf8_decode_utf32(in, c.input.data() + c.input.size(), o, out.data() + out.size(), false), c.rc);
        EXPECT_EQ(static_cast<size_t>(in - c.input.data()), c.in_stop);
        EXPECT_EQ(static_cast<size_t>(o - out.data()), c.units_written);
    }

    // With room for two units, 'a' takes one and the pair no longer fits, so both cursors stay at
    // 1. A cut character likewise returns the input cursor to its lead byte.
    const step_case utf16_cases[] = {
        {"a\xF0\x9F\x98\x80", 3, utf_done, 5, 3},
        {"a\xF0\x9F\x98\x80", 2, utf_output_full, 1, 1},  // a pair is written whole or not at all
        {"a\xF0\x9F\x98", 3, utf_incomplete, 1, 1},
        {"a\xED\xB0\x80", 3, utf_invalid, 2, 1},
    };
    for (const auto& c : utf16_cases) {
        SCOPED_TRACE(c.input);
        std::vector<char16_t> out(c.out_capacity);
        const char* in = c.input.data();
        char16_t* o = out.data();
        EXPECT_EQ(utf8_decode_utf16(in, c.input.data() + c.input.size(), o, out.data() + out.size(), false), c.rc);
        EXPECT_EQ(static_cast<size_t>(in - c.input.data()), c.in_stop);
        EXPECT_EQ(static_cast<size_t>(o - out.data()), c.units_written);
    }
}

// Decoding in chunks, carrying an incomplete tail and a full output over to the next call,
// gives the same code points as one call.
TEST(Utf8Decoding, ResumesAcrossInputAndOutputChunks) {
    const std::string text =
        "plain ascii text, \xC3\xA9t\xC3\xA9, \xE4\xB8\xAD\xE6\x96\x87, \xF0\x9F\x98\x80\xF0\x9F\x8E\x89 end";
    const std::u32string expected = utf8_to_u32string(text);
    // An input chunk of one byte splits every multi-byte character, and an output chunk of one
    // unit fills up after each code point, so both ways of stopping occur together.
    for (size_t in_chunk = 1; in_chunk <= 9; ++in_chunk) {
        for (size_t out_chunk : {1, 2, 3, 64}) {
            SCOPED_TRACE(std::to_string(in_chunk) + "/" + std::to_string(out_chunk));
            std::u32string got;
            const char* in = text.data();
            const char* available = text.data();
            const char* end = text.data() + text.size();
            // The guard ends the loop if a call stops making progress, so the comparison below
            // fails instead of the test hanging.
            for (int guard = 0; in < end && guard < 10000; ++guard) {
                // A new chunk is opened only once the old one is used up. After a full output,
                // unread bytes remain and the same window is offered again with fresh room.
                if (available == in) available = in + std::min(in_chunk, static_cast<size_t>(end - in));
                char32_t out[64];
                char32_t* o = out;
                int rc = utf8_decode_utf32(in, available, o, out + out_chunk, false);
                got.append(out, o);
                // A character split by a chunk border must be reported as incomplete. Calling it
                // invalid would make resuming impossible.
                ASSERT_NE(rc, utf_invalid);
                // The input cursor is back on the lead byte, so the window grows by one byte and
                // the character is tried again. With chunks of one, C3 alone is incomplete, then
                // C3 A9 decodes and the next chunk starts after it.
                if (rc == utf_incomplete) available += available < end ? 1 : 0;
            }
            EXPECT_EQ(got, expected);
        }
    }
}

struct encode16_case {
    std::u16string input;
    // Lets an unpaired surrogate through as a three-byte sequence.
    bool allow_invalid;
    size_t out_capacity;
    int rc;
    // Counted in 16-bit units.
    size_t in_stop;
    std::string written;
};

TEST(Utf16Encoding, LowLevelResultsAndCursors) {
    // A high surrogate at the end is incomplete with either flag, since its partner may come in
    // the next call; only a following unit that is no low surrogate makes it invalid. The split
    // literals keep 'a' out of the hex escape before it, which would otherwise take it as another
    // digit.
    const encode16_case cases[] = {
        {{0x61, 0xD83D, 0xDE00}, false, 16, utf_done, 3, "a\xF0\x9F\x98\x80"},
        {{0x61, 0xD83D}, false, 16, utf_incomplete, 1, "a"},
        {{0x61, 0xD83D}, true, 16, utf_incomplete, 1, "a"},
        {{0xDE00, 0x61}, false, 16, utf_invalid, 0, ""},
        {{0xDE00, 0x61},
         true,
         16,
         utf_done,
         2,
         "\xED\xB8\x80"
         "a"},
        {{0xD83D, 0x61}, false, 16, utf_invalid, 0, ""},
        {{0xD83D, 0x61},
         true,
         16,
         utf_done,
         2,
         "\xED\xA0\xBD"
         "a"},
        {{0x61, 0x20AC}, false, 3, utf_output_full, 1, "a"},
        {{0x7FF, 0x800}, false, 16, utf_done, 2, "\xDF\xBF\xE0\xA0\x80"},
    };
    for (const auto& c : cases) {
        std::string out(c.out_capacity, '\0');
        const char16_t* in = c.input.data();
        char* o = out.data();
        EXPECT_EQ(utf16_encode_utf8(in, c.input.data() + c.input.size(), o, out.data() + out.size(), c.allow_invalid),
                  c.rc);
        EXPECT_EQ(static_cast<size_t>(in - c.input.data()), c.in_stop);
        EXPECT_EQ(std::string(out.data(), o), c.written);
    }
}

struct encode32_case {
    std::u32string input;
    bool allow_invalid;
    size_t out_capacity;
    int rc;
    // Counted in code points.
    size_t in_stop;
    std::string written;
};

TEST(Utf32Encoding, LowLevelResultsAndCursors) {
    // The code utf_invalid covers two outcomes. A value above 0x10FFFF becomes EF BF BD and
    // encoding runs on, so the cursor reaches 2, whatever the flag. A surrogate without the flag
    // stops the loop with the cursor on it. A caller has to look at the cursor to tell them apart.
    const encode32_case cases[] = {
        {U"a\U0001F600", false, 16, utf_done, 2, "a\xF0\x9F\x98\x80"},
        {{0x110000, 0x61},
         false,
         16,
         utf_invalid,
         2,
         "\xEF\xBF\xBD"
         "a"},  // replaced, and encoding goes on
        {{0x110000, 0x61},
         true,
         16,
         utf_invalid,
         2,
         "\xEF\xBF\xBD"
         "a"},
        {{0x61, 0xD800}, false, 16, utf_invalid, 1, "a"},
        {{0xD800}, true, 16, utf_done, 1, "\xED\xA0\x80"},
        {U"a\U0001F600", false, 4, utf_output_full, 1, "a"},
        {U"ab", false, 1, utf_output_full, 1, "a"},
    };
    for (const auto& c : cases) {
        std::string out(c.out_capacity, '\0');
        const char32_t* in = c.input.data();
        char* o = out.data();
        EXPECT_EQ(utf32_encode_utf8(in, c.input.data() + c.input.size(), o, out.data() + out.size(), c.allow_invalid),
                  c.rc);
        EXPECT_EQ(static_cast<size_t>(in - c.input.data()), c.in_stop);
        EXPECT_EQ(std::string(out.data(), o), c.written);
    }
}

TEST(Utf8Encoding, ValidTextRoundTrips) {
    for (const auto& c : valid_cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(utf32_to_utf8(c.utf32), c.utf8);
        EXPECT_EQ(utf8_length(c.utf32), c.utf8.size());
        EXPECT_EQ(utf16_string_to_utf8(c.utf16), c.utf8);
        inline_buffer b;
        substring s = utf32_to_utf8_buffer(c.utf32, b);
        EXPECT_EQ(s, substring(c.utf8));
        // A zero byte follows the text and is not counted in the size.
        EXPECT_EQ(b.data()[b.size()], '\0');
        inline_buffer b16;
        EXPECT_EQ(utf16_to_utf8_buffer(c.utf16.data(), c.utf16.size(), b16), substring(c.utf8));
    }
}

TEST(Utf8Encoding, LongTextLeavesTheInlineBytes) {
    std::string text;
    // Each round adds a two-byte and a three-byte character: 1500 bytes and 600 code points in
    // all, or 2400 bytes as UTF-32.
    for (int i = 0; i < 300; ++i) text += "\xC3\xA9\xE4\xB8\xAD";
    std::u32string u = utf8_to_u32string(text);
    ASSERT_EQ(u.size(), 600u);
    inline_buffer b;
    EXPECT_EQ(utf32_to_utf8_buffer(u, b), substring(text));
    inline_buffer b32;
    EXPECT_EQ(utf8_to_utf32_buffer(text, b32).str(), u);
}

TEST(Utf8Encoding, InvalidCodePointsGiveNothing) {
    for (std::u32string bad : {std::u32string{0x110000}, std::u32string{0x61, 0xDC00}}) {
        // The low-level encoder would write a replacement for 0x110000; the string and buffer
        // forms drop the whole result instead.
        EXPECT_EQ(utf32_to_utf8(bad), "");
        inline_buffer b;
        EXPECT_TRUE(utf32_to_utf8_buffer(bad, b).empty());
        EXPECT_EQ(b.size(), 0u);
    }
    // The length still counts the three bytes of the replacement, although the conversion gives
    // nothing, so it cannot serve as a validity check.
    EXPECT_EQ(utf8_length(std::u32string{0x110000}), 3u);
    std::u16string lone_high = {0x61, 0xD800};
    EXPECT_EQ(utf16_string_to_utf8(lone_high), "");
    // The old content shows that a failed conversion clears the target.
    std::string out = "old";
    EXPECT_FALSE(utf16_to_utf8(lone_high.data(), lone_high.size(), out));
    EXPECT_EQ(out, "");
}

struct code_point_case {
    uint32_t cp;
    std::string bytes;  // what utf8_encode writes
    bool invalid;
};

// Three single-character encoders differ on invalid input: utf8_encode still writes bytes and sets
// a flag, the cstr form returns false and leaves an empty string, and the count form returns 0.
TEST(Utf8Encoding, SingleCodePoints) {
    const code_point_case cases[] = {
        {0x00, "\0"s, false},
        {0x7F, "\x7F", false},
        {0x80, "\xC2\x80", false},
        {0x7FF, "\xDF\xBF", false},
        {0x800, "\xE0\xA0\x80", false},
        {0xD800, "\xED\xA0\x80", true},
        {0xFFFF, "\xEF\xBF\xBF", false},
        {0x10000, "\xF0\x90\x80\x80", false},
        {0x10FFFF, "\xF4\x8F\xBF\xBF", false},
        {0x110000, "\xEF\xBF\xBD", true},
        {0xFFFFFFFF, "\xEF\xBF\xBD", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cp);
        // Four bytes for the longest sequence and one for a terminator.
        char out[5] = {};
        bool invalid = false;
        int n = utf8_encode(c.cp, out, invalid);
        EXPECT_EQ(std::string(out, n), c.bytes);
        EXPECT_EQ(invalid, c.invalid);

        char cstr[5] = {'#', '#', '#', '#', '#'};
        EXPECT_EQ(utf8_encode_cstr(c.cp, cstr), !c.invalid);
        // For code point 0 both sides read as empty, so only the returned true tells it from a
        // failure.
        EXPECT_EQ(std::string(cstr), c.invalid ? "" : c.bytes.c_str());

        char counted[5] = {};
        int m = utf8_encode_count(c.cp, counted);
        // Code point 0 counts as one byte, which keeps it distinct from the 0 of an invalid one.
        EXPECT_EQ(m, c.invalid ? 0 : static_cast<int>(c.bytes.size()));
        EXPECT_EQ(std::string(counted, m), c.invalid ? "" : c.bytes);
    }
}

}  // namespace
