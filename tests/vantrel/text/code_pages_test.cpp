// The generated code page tables against the system's iconv, byte by byte.
#include "vantrel/text/code_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "decode_helpers.h"
#include "vantrel/text/encodings.h"

namespace {

// index is the 1-based encoding number that the functions under test take, so the entry for a page
// in code_page_charmaps sits at index - 1.
struct Page {
    int32_t index;
    const char* iconv_name;
};

const Page kPages[] = {
    {1, "CP1252"},       {2, "ISO-8859-1"},  {3, "ISO-8859-3"},  {4, "ISO-8859-15"},  {5, "MACINTOSH"},
    {6, "IBM437"},       {7, "CP1256"},      {8, "ISO-8859-6"},  {9, "CP1257"},       {10, "ISO-8859-4"},
    {11, "ISO-8859-14"}, {12, "CP1250"},     {13, "ISO-8859-2"}, {14, "CP1251"},      {15, "IBM866"},
    {16, "ISO-8859-5"},  {17, "KOI8-R"},     {18, "KOI8-U"},     {19, "ISO-8859-13"}, {20, "CP1253"},
    {21, "ISO-8859-7"},  {22, "CP1255"},     {23, "ISO-8859-8"}, {24, "ISO-8859-10"}, {25, "ISO-8859-16"},
    {26, "CP1254"},      {27, "ISO-8859-9"}, {28, "CP1258"},
};

// What iconv reads for one byte, or 0 when the code page leaves it undefined.
char32_t iconv_decode(const char* name, uint8_t byte) {
    const std::optional<std::string> out = iconv_convert(name, "UTF-32LE", std::string(1, static_cast<char>(byte)));
    if (!out) return 0;
    const std::u32string text = from_utf32le(*out);
    // Byte 0 also decodes to U+0000, so callers must test the byte as well before they read a
    // result of 0 as undefined.
    return text.size() == 1 ? text[0] : 0;
}

// Five bytes that page 1 decodes to the code point of the same number, for example 0x81 to U+0081.
// The encoding test needs this apart from expected_decoding, because it skips iconv's reverse
// conversion for them.
bool is_1252_hole(const Page& page, uint8_t byte) {
    return page.index == 1 && (byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D);
}

// The editor's deliberate departures from the published pages.
char32_t expected_decoding(const Page& page, uint8_t byte) {
    // Both exceptions return before iconv is asked, so its answer for those bytes has no effect.
    if (is_1252_hole(page, byte)) return byte;
    if (page.index == 5 && byte == 0x7F) return 0;
    return iconv_decode(page.iconv_name, byte);
}

TEST(CodePages, EveryPageCoversTheTable) {
    // A page added to the library without a row above fails here, which keeps the loops over
    // kPages complete.
    ASSERT_EQ(std::size(kPages), static_cast<size_t>(kCodePageCount));
    for (const Page& page : kPages) EXPECT_STREQ(code_page_charmaps[page.index - 1], page.iconv_name);
}

TEST(CodePages, EveryByteDecodesAsIconvReadsIt) {
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    for (const Page& page : kPages) {
        const decoded_text text = decode_all(all, page.index);
        ASSERT_EQ(text.text.size(), 256u) << page.iconv_name;
        EXPECT_EQ(text.encoding, page.index);
        int64_t undefined = 0;
        for (int b = 0; b < 256; ++b) {
            const char32_t expected = expected_decoding(page, static_cast<uint8_t>(b));
            EXPECT_EQ(text.text[b], expected) << page.iconv_name << " byte " << b;
            // Byte 0 is left out because its 0 is a real character; a 0 from another byte is a
            // character lost in decoding, and text.lost has to equal that count.
            undefined += b != 0 && expected == 0;
        }
        EXPECT_EQ(text.lost, undefined) << page.iconv_name;
    }
}

TEST(CodePages, EncodingRoundTripsWhatDecodingGives) {
    for (const Page& page : kPages) {
        const uint32_t* table = code_page_encoding_table(page.index);
        EXPECT_TRUE(std::is_sorted(table, table + 256)) << page.iconv_name;
        for (int b = 0; b < 256; ++b) {
            const char32_t cp = expected_decoding(page, static_cast<uint8_t>(b));
            // Undefined bytes have no character to encode. Byte 0 stays in, since U+0000 must
            // encode back to it.
            if (cp == 0 && b != 0) continue;
            EXPECT_TRUE(can_encode(page.index, cp)) << page.iconv_name << " byte " << b;
            const char32_t* in = &cp;
            uint8_t out = 0xAA;
            ASSERT_EQ(encode_text(page.index, in, &cp + 1, &out, 1), 1u);
            EXPECT_EQ(out, b) << page.iconv_name << " code point " << uint32_t(cp);
            if (is_1252_hole(page, static_cast<uint8_t>(b))) continue;
            const std::optional<std::string> by_iconv =
                iconv_convert("UTF-32LE", page.iconv_name, utf32le_bytes(std::u32string(1, cp)));
            ASSERT_TRUE(by_iconv) << page.iconv_name << " code point " << uint32_t(cp);
            EXPECT_EQ(*by_iconv, std::string(1, static_cast<char>(b)))
                << page.iconv_name << " code point " << uint32_t(cp);
        }
        // A character outside the page writes 0 and is not offered as encodable.
        const char32_t han = 0x4E00;
        const char32_t* in = &han;
        // The start value 0xAA shows that encode_text really stores the 0. It also returns 1 here,
        // as for a character it can encode, so can_encode is the way to tell the two apart.
        uint8_t out = 0xAA;
        EXPECT_EQ(encode_text(page.index, in, &han + 1, &out, 1), 1u);
        EXPECT_EQ(out, 0);
        EXPECT_FALSE(can_encode(page.index, han));
    }
}

}  // namespace
