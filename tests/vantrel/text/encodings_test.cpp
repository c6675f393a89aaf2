/*
 * Checks the encoding table, the detection of an encoding from bytes, and the encoder, all
 * addressed by table index. The encoder is driven through encode(), which also reports how far it
 * got when the output fills up or a digit has no partner. The Unicode encodings are compared with
 * iconv and then decoded back through decode_all(), so an error shared by encoder and decoder
 * would still show.
 */
#include "vantrel/text/encodings.h"

#include <gtest/gtest.h>

#include <string>

#include "decode_helpers.h"

namespace {

// Encodes into a buffer of exactly `capacity` bytes and returns the bytes written. A small
// capacity makes the encoder stop early; `consumed` then tells how much of the text it took.
std::string encode(int32_t encoding, const std::u32string& text, size_t capacity = 1024, size_t* consumed = nullptr) {
    std::string out(capacity, '\0');
    const char32_t* in = text.data();
    const size_t n =
        encode_text(encoding, in, text.data() + text.size(), reinterpret_cast<uint8_t*>(out.data()), capacity);
    // encode_text moves `in` past what it has taken, so the difference counts characters of the
    // text, not bytes of output.
    if (consumed) *consumed = static_cast<size_t>(in - text.data());
    out.resize(n);
    return out;
}

TEST(EncodingTable, NamesAndLookups) {
    EXPECT_STREQ(encoding_name(0), "Undefined");
    EXPECT_STREQ(encoding_name(1), "Western (Windows 1252)");
    EXPECT_STREQ(encoding_name(28), "Vietnamese (Windows 1258)");
    EXPECT_STREQ(encoding_name(29), "Hexadecimal");
    EXPECT_STREQ(encoding_name(35), "UTF-8 with BOM");
    EXPECT_STREQ(encoding_name(36), "Bad File Encoding");
    EXPECT_STREQ(encoding_name(-1), "Bad File Encoding");
    for (int32_t i = 0; i < kEncodingCount; ++i) EXPECT_EQ(encoding_index(encoding_name(i)), i);
    // Lookups ignore case but not a trailing space. A name that is not found gives 0, the same
    // index as "Undefined", so callers cannot tell the two apart.
    EXPECT_EQ(encoding_index("utf-8"), 34);
    EXPECT_EQ(encoding_index("cyrillic (koi8-u)"), 18);
    EXPECT_EQ(encoding_index("UTF-8 "), 0);
    EXPECT_EQ(encoding_index("Latin-1"), 0);
    EXPECT_EQ(encoding_index(""), 0);
}

TEST(EncodingTable, ByteOrderMarks) {
    // Runs one index past each end of the table: an index out of range has to give an empty mark,
    // not read outside the table.
    for (int32_t i = -1; i <= kEncodingCount; ++i) {
        const substring bom = encoding_bom(i);
        const std::string expected = i == 31 ? "\xFE\xFF" : i == 33 ? "\xFF\xFE" : i == 35 ? "\xEF\xBB\xBF" : "";
        EXPECT_EQ(bom.str(), expected) << i;
        EXPECT_EQ(encoding_has_bom(i), !expected.empty()) << i;
    }
}

TEST(EncodingTable, WhatEachEncodingCanHold) {
    struct Case {
        int32_t encoding;
        uint32_t code_point;
        bool holds;
    };
    // The hexadecimal encoding (29) holds lower-case digits, the space and the line feed, but not
    // "A", a carriage return or a tab. In Windows 1252 even 0x81, which has no printable character
    // there, counts as held.
    const Case cases[] = {
        {29, '\n', true}, {29, ' ', true},    {29, '7', true},      {29, 'f', true},     {29, 'g', false},
        {29, 'A', false}, {29, '\r', false},  {29, '\t', false},    {1, 0, true},        {1, 0x20AC, true},
        {1, 0x81, true},  {1, 0x4E00, false}, {2, 0x20AC, false},   {4, 0x20AC, true},   {5, 0x7F, false},
        {5, 0, true},     {14, 0x0416, true}, {14, 0x1F600, false}, {34, 0x1F600, true}, {30, 0xE9, true},
        {0, 'a', false},  {36, 'a', false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(can_encode(c.encoding, c.code_point), c.holds) << c.encoding << " " << c.code_point;
    EXPECT_TRUE(is_table_encoding(1));
    EXPECT_TRUE(is_table_encoding(29));
    EXPECT_FALSE(is_table_encoding(0));
    EXPECT_FALSE(is_table_encoding(30));
}

// A byte order mark wins over the current encoding, whatever that is. The guesses from zero bytes
// are made for an undefined encoding (0), and the hexadecimal one also needs the caller's
// permission.
TEST(EncodingTable, Detection) {
    struct Case {
        const char* name;
        int32_t current;
        bool allow_hexadecimal;
        std::string bytes;
        int32_t expected;
    };
    // The length is given because the constructor would otherwise stop at the zero byte.
    const std::string with_zero = std::string("abc\0def", 7);
    // The zero byte stands at index 256, just behind the first 256 bytes, so it must not count.
    const std::string late_zero = std::string(256, 'x') + std::string(1, '\0');
    // The marks are split from the letters after them because a hex escape takes as many hex
    // digits as follow: "\xFEa" would be read as a single escape.
    const Case cases[] = {
        {"mark FF FE", 1, false,
         "\xFF\xFE"
         "a",
         33},
        {"mark FE FF", 34, false, "\xFE\xFF", 31},
        {"mark EF BB BF over a code page", 1, false,
         "\xEF\xBB\xBF"
         "abc",
         35},
        {"two bytes of the UTF-8 mark", 0, false, "\xEF\xBB", 0},
        {"one byte of a UTF-16 mark", 0, false, "\xFF", 0},
        {"UTF-16 LE without a mark", 0, false, std::string("a\0b\0c\0", 6), 32},
        {"UTF-16 BE without a mark", 0, false, std::string("\0a\0b\0c", 6), 30},
        {"UTF-16 needs six bytes", 0, false, std::string("a\0b\0c", 5), 0},
        {"UTF-16 only when undefined", 2, true, std::string("a\0b\0c\0", 6), 2},
        {"zero byte gives hexadecimal", 0, true, with_zero, 29},
        {"hexadecimal not allowed", 0, false, with_zero, 0},
        {"hexadecimal only when undefined", 34, true, with_zero, 34},
        {"zero byte past 256", 0, true, late_zero, 0},
        {"plain text", 0, true, "hello world", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(detect_encoding(c.current, c.allow_hexadecimal, reinterpret_cast<const uint8_t*>(c.bytes.data()),
                                  c.bytes.size()),
                  c.expected)
            << c.name;
    }
}

TEST(EncodingTable, HexadecimalDetectionFollowsTheSetting) {
    // Five bytes are too few for the UTF-16 guess, so the zero byte can lead to 29 or to nothing.
    const std::string bytes("ab\0cd", 5);
    set_hexadecimal_detection(false);
    EXPECT_EQ(detect_encoding(0, true, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0);
    // Also leaves the setting on for the tests that run afterwards in the same process; the
    // detection cases expecting 29 depend on it.
    set_hexadecimal_detection(true);
    EXPECT_EQ(detect_encoding(0, true, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 29);
}

TEST(EncodingTable, EncodingSingleCharacters) {
    // U+1F600 less 0x10000 is 0xF600. Its upper ten bits, 0x3D, give the high surrogate D83D, its
    // lower ten, 0x200, the low surrogate DE00. Little-endian order swaps the bytes within each
    // unit, not the units.
    EXPECT_EQ(encode(32, U"\U0001F600"), std::string("\x3D\xD8\x00\xDE", 4));
    EXPECT_EQ(encode(30, U"\U0001F600"), std::string("\xD8\x3D\xDE\x00", 4));
    EXPECT_EQ(encode(31, U"a"), std::string("\0a", 2));  // no mark: the writer puts it first
    // The euro sign is 0x80 in Windows 1252. U+4E00 has no place there and is written as a zero
    // byte, so the output keeps one byte per character.
    EXPECT_EQ(encode(1, U"a\u20AC\u4E00"), std::string("a\x80\0", 3));
    EXPECT_EQ(encode(0, U"abc"), "");
    EXPECT_EQ(encode(40, U"abc"), "");
}

TEST(EncodingTable, EncodersStopWhenTheOutputIsFull) {
    struct Case {
        int32_t encoding;
        std::u32string text;
        size_t capacity;
        size_t bytes, consumed;
    };
    // A character is written whole or not at all, and one that does not fit is not consumed. In
    // the last case two pairs fill the two bytes after five characters, "0a 1b", and the space
    // behind them is left.
    const Case cases[] = {
        {1, U"abcdef", 4, 4, 4},      {34, U"a\u20AC", 3, 1, 1},  // the euro sign needs three bytes
        {34, U"a\u20AC", 4, 4, 2},    {32, U"abc", 5, 2, 1},      // fewer than four bytes left stop UTF-16
        {32, U"\U0001F600", 3, 0, 0}, {29, U"0a 1b 2c", 2, 2, 5},
    };
    for (const Case& c : cases) {
        size_t consumed = 0;
        EXPECT_EQ(encode(c.encoding, c.text, c.capacity, &consumed).size(), c.bytes) << c.encoding;
        EXPECT_EQ(consumed, c.consumed) << c.encoding;
    }
}

TEST(EncodingTable, HexadecimalPairsAdjacentDigits) {
    size_t consumed = 0;
    EXPECT_EQ(encode(29, U"4865 6c6c\n6f", 64, &consumed), "Hello");
    EXPECT_EQ(consumed, 12u);
    // A digit at the end waits for its partner.
    EXPECT_EQ(encode(29, U"48 6", 64, &consumed), "H");
    // "48" and the space are taken, the lone "6" is not, so a caller can pass it again together
    // with the digits that follow.
    EXPECT_EQ(consumed, 3u);
    EXPECT_EQ(encode(29, U"\r\n0a\r\n", 64, &consumed), "\n");
    // Line ends are skipped and count as consumed, at the end of the text too, although
    // can_encode() refuses the carriage return for this encoding.
    EXPECT_EQ(consumed, 6u);
}

// Every encoding but the code pages (checked byte by byte elsewhere) against iconv.
TEST(EncodingTable, UnicodeEncodingsMatchIconv) {
    // Has characters of one, two, three and four bytes in UTF-8, the last kind also needing
    // surrogate pairs in UTF-16.
    const std::u32string text = U"plain \u00E9\u20AC\u4E00 \U0001F600\U00010348 end\r\n";
    const std::string utf32 = utf32le_bytes(text);
    struct Case {
        int32_t encoding;
        const char* iconv_name;
    };
    const Case cases[] = {{30, "UTF-16BE"}, {31, "UTF-16BE"}, {32, "UTF-16LE"},
                          {33, "UTF-16LE"}, {34, "UTF-8"},    {35, "UTF-8"}};
    for (const Case& c : cases) {
        const std::optional<std::string> expected = iconv_convert("UTF-32LE", c.iconv_name, utf32);
        ASSERT_TRUE(expected) << c.iconv_name;
        // iconv writes no mark when the name states the byte order, and encode() writes none
        // either, so the mark goes in front of both sides. For 30, 32 and 34 it is empty.
        const std::string bytes = encoding_bom(c.encoding).str() + encode(c.encoding, text);
        EXPECT_EQ(bytes, encoding_bom(c.encoding).str() + *expected) << c.encoding;
        const decoded_text back = decode_all(bytes, c.encoding);
        // The text comes back without a leading U+FEFF, so the decoder has to drop the mark.
        EXPECT_EQ(back.text, text) << c.encoding;
        EXPECT_EQ(back.encoding, c.encoding);
        EXPECT_EQ(back.lost, 0);
    }
}

TEST(EncodingTable, HexadecimalRoundTripsEveryByte) {
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
    bytes += "tail";
    const decoded_text dump = decode_all(bytes, 29);
    EXPECT_EQ(dump.lost, 0);
    EXPECT_EQ(encode(29, dump.text, 4096), bytes);
}

}  // namespace
