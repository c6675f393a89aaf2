/*
 * Checks conversions between code-page bytes, UTF-8 and UTF-16, and the counted wide string with
 * which a picture is opened by path. Tables feed the converters and compare the results with fixed
 * texts, while bad input has to give an empty or null result and not a partial one. Two kinds of
 * result belong to the caller: the EncodeUtf8 buffer goes to free and the BSTR to SysFreeString.
 */
#include "lumidrafts/common/code_page.h"

#include "lumidrafts/platform/imaging/gdiplus.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Code-page bytes as the system converter gives them.
struct Sample {
    unsigned codePage;
    const char* utf8;
    const char* bytes;
};

const Sample kSamples[] = {
    {1251, "Привет", "\xCF\xF0\xE8\xE2\xE5\xF2"},
    {932, "日本語テスト", "\x93\xFA\x96\x7B\x8C\xEA\x83\x65\x83\x58\x83\x67"},
    {949, "한국어", "\xC7\xD1\xB1\xB9\xBE\xEE"},
    {949, "똠방각하", "\x8C\x63\xB9\xE6\xB0\xA2\xC7\xCF"},
};

}  // namespace

TEST(CodePages, RoundTripThroughWideText) {
    for (const Sample& s : kSamples) {
        std::u16string wide;
        ASSERT_TRUE(CodePageToWide(s.codePage, s.bytes, wide)) << s.codePage;
        EXPECT_EQ(wide, mbstowcs_conv(s.utf8).str()) << s.codePage;
        std::string back;
        ASSERT_TRUE(WideToCodePage(s.codePage, wide, back));
        EXPECT_EQ(back, s.bytes) << s.codePage;
        EXPECT_EQ(WideToMultiByte(wide), s.utf8);
    }
}

TEST(CodePages, AllOrNothing) {
    // Filled beforehand to show that a failed conversion clears the output. The "ok" before the
    // bad bytes must not come through either.
    std::u16string wide = u"kept";
    EXPECT_FALSE(CodePageToWide(CP_ACP, "ok\xFF\xFE", wide));
    EXPECT_TRUE(wide.empty());
    std::string narrow = "kept";
    // Code page 1251 has the letter a but no Hangul, so one character that can't be mapped fails
    // the whole text.
    EXPECT_FALSE(WideToCodePage(1251, u"a한", narrow));
    EXPECT_TRUE(narrow.empty());
    EXPECT_FALSE(CodePageToWide(99999, "x", wide));
    // \xC3 opens a two-byte UTF-8 sequence whose second byte is missing.
    EXPECT_EQ(mbstowcs_conv("bad\xC3").str(), u"");
    EXPECT_EQ(WideToMultiByte(nullptr), "");
    EXPECT_EQ(AnsiToUtf8(nullptr), "");
    EXPECT_EQ(AnsiToUtf8("bad\xC3"), "");
    EXPECT_EQ(CodePageCharset(CP_ACP), "UTF-8");
    EXPECT_EQ(CodePageCharset(949), "CP949");
}

TEST(CodePages, EmptyAndLongTexts) {
    EXPECT_EQ(mbstowcs_conv("").str(), u"");
    EXPECT_EQ(mbstowcs_conv(nullptr).c_str()[0], u'\0');
    std::string longText;
    for (int i = 0; i < 5000; ++i) longText += "가é";
    std::u16string wide = mbstowcs_conv(longText).str();
    // A round adds two characters of one UTF-16 unit each, so 5000 rounds give 10000 units.
    EXPECT_EQ(wide.size(), 10000u);
    EXPECT_EQ(WideToMultiByte(wide), longText);
    EXPECT_EQ(AnsiToUtf8(longText.c_str()), longText);
}

// U+07FF is the last character that takes two bytes and U+0800 the first that takes three. U+1F600
// arrives as a surrogate pair and has to become one four-byte sequence, not two of three bytes.
TEST(EncodeUtf8, BmpAndSupplementaryCharacters) {
    struct Case {
        const char16_t* wide;
        const char* want;
    } cases[] = {
        {u"é", "\xC3\xA9"},
        {u"가", "\xEA\xB0\x80"},
        {u"a\u07FF\u0800", "a\xDF\xBF\xE0\xA0\x80"},
        {u"\U0001F600", "\xF0\x9F\x98\x80"},
        {u"", ""},
    };
    for (const Case& c : cases) {
        char* got = EncodeUtf8(c.wide);
        ASSERT_NE(got, nullptr);
        EXPECT_STREQ(got, c.want);
        free(got);
    }
}

TEST(AnsiToBstr, CountedWideStringWithItsNul) {
    const struct {
        const char* text;
        std::wstring wide;
    } cases[] = {{"", L""},
                 {"a b.png", L"a b.png"},
                 {"\xC3\xA9\xEA\xB0\x80", L"\u00E9\uAC00"},
                 {"\xF0\x9F\x98\x80", L"\U0001F600"}};
    for (const auto& c : cases) {
        BSTR b = AnsiToBstr(c.text);
        ASSERT_NE(b, nullptr) << c.text;
        // The counted length includes the terminating NUL: "a b.png" has 7 characters and gives 8,
        // with the NUL at index 7.
        EXPECT_EQ(SysStringLen(b), c.wide.size() + 1) << c.text;
        EXPECT_EQ(std::wstring(b), c.wide);
        EXPECT_EQ(b[c.wide.size()], L'\0');
        SysFreeString(b);
    }
    EXPECT_EQ(AnsiToBstr(nullptr), nullptr);
    EXPECT_EQ(AnsiToBstr("\xFF\xFE"), nullptr);
    SysFreeString(nullptr);
}

// The imaging layer opens a file by the wide path it gives.
TEST(AnsiToBstr, PathOpensInTheImagingLayer) {
    support::temp_dir dir;
    // The name holds é as two UTF-8 bytes, so widening it byte by byte would name a different
    // file.
    std::string path = dir / "\xC3\xA9t\xC3\xA9.png";
    Gdiplus::Bitmap picture(3, 2);
    picture.SetPixel(1, 1, Gdiplus::Color(255, 10, 20, 30));
    Gdiplus::CLSID png = {0x557cf406, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
    ASSERT_EQ(picture.Save(path.c_str(), &png), Gdiplus::Ok);
    BSTR wide = AnsiToBstr(path.c_str());
    ASSERT_NE(wide, nullptr);
    Gdiplus::Bitmap back(wide);
    SysFreeString(wide);
    ASSERT_EQ(back.GetLastStatus(), Gdiplus::Ok);
    Gdiplus::Color c;
    back.GetPixel(1, 1, &c);
    // The value is packed as alpha, red, green, blue: 255, 10, 20, 30 become FF, 0A, 14, 1E.
    EXPECT_EQ(c.GetValue(), 0xFF0A141Eu);
}
