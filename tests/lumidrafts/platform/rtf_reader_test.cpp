/*
 * Feeds RTF source strings to ReadRtf and checks the text, formats and alignments that come out,
 * then checks that WriteRtf produces source which ReadRtf turns back into an equal document. Cases
 * about plain text sit in a table and are compared through a helper that flattens a document to
 * one string, while tests about fonts, colours and sizes look at the runs themselves. The
 * round-trip tests lean on the equality operators of the document types, so they see a difference
 * in a field only if those operators compare it. The nesting and size limits are tried both at the
 * bound and beyond it.
 */
#include "lumidrafts/platform/rtf_reader.h"
#include "lumidrafts/platform/rtf_writer.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// The defaults give plain 12 point text, as 240 twips are 12 points, in the automatic colour. A
// test that wants a real colour must pass autoColor as false along with it, even for black,
// because the two are separate fields.
RtfCharFormat Format(bool bold = false, bool italic = false, bool underline = false, int twips = 240,
                     std::string face = "", bool autoColor = true, COLORREF color = 0) {
    RtfCharFormat f;
    f.bold = bold;
    f.italic = italic;
    f.underline = underline;
    f.heightTwips = twips;
    f.face = std::move(face);
    f.autoColor = autoColor;
    f.color = color;
    return f;
}

// The paragraphs' plain text, joined by "|".
std::string Text(const RtfDocument& doc) {
    std::string out;
    for (size_t p = 0; p < doc.paragraphs.size(); ++p) {
        // The separator goes before every paragraph but the first, so an empty paragraph shows as
        // two bars in a row, as in "one||two". A document with one empty paragraph and a document
        // with none both give an empty string.
        if (p > 0) out += '|';
        for (const RtfRun& r : doc.paragraphs[p].runs) out += r.text;
    }
    return out;
}

// The source is a std::string rather than a literal pointer so that a case can be built by
// concatenation, as the 500 letter control word is.
struct TextCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    std::string rtf;
    std::string text;
};

class RtfReaderText : public ::testing::TestWithParam<TextCase> {};

TEST_P(RtfReaderText, ReadsTheTextItShould) { EXPECT_EQ(Text(ReadRtf(GetParam().rtf)), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(
    Cases, RtfReaderText,
    ::testing::Values(
        TextCase{"plain", "{\\rtf1 Hello}", "Hello"},
        TextCase{"trailing_break_ends_the_last_paragraph", "{\\rtf1 one\\par two\\par}", "one|two"},
        TextCase{"empty_paragraph_kept", "{\\rtf1 one\\par\\par two}", "one||two"},
        TextCase{"empty_document_has_one_paragraph", "{\\rtf1 }", ""},
        TextCase{"line_breaks_in_the_source_are_not_text", "{\\rtf1 a\r\nb\nc}", "abc"},
        TextCase{"backslash_newline_is_a_paragraph", "{\\rtf1 a\\\nb}", "a|b"},
        TextCase{"escaped_specials", "{\\rtf1 \\\\ \\{x\\}}", "\\ {x}"},
        TextCase{"tab_and_symbols", "{\\rtf1 a\\tab b\\~c\\emdash\\lquote q\\rquote}",
                 "a\tb\xC2\xA0"
                 "c\xE2\x80\x94\xE2\x80\x98q\xE2\x80\x99"},
        // Unicode escapes and their fallbacks.
        TextCase{"unicode_with_fallback", "{\\rtf1 caf\\u233?s}", "caf\xC3\xA9s"},
        TextCase{"negative_unicode", "{\\rtf1 \\u-3913?}", "\xEF\x82\xB7"},
        TextCase{"two_fallback_characters", "{\\rtf1\\uc2 \\u8364??x}",
                 "\xE2\x82\xAC"
                 "x"},
        TextCase{"no_fallback", "{\\rtf1\\uc0 \\u8364 x}",
                 "\xE2\x82\xAC"
                 "x"},
        TextCase{"hex_fallback_counts_as_one", "{\\rtf1 \\u233\\'e9x}", "\xC3\xA9x"},
        TextCase{"group_end_stops_the_fallback", "{\\rtf1\\uc3 {\\u233 a}b}",
                 "\xC3\xA9"
                 "b"},
        TextCase{"fallback_count_is_group_scoped", "{\\rtf1 {\\uc2 \\u233 ab}\\u233 cd}",
                 "\xC3\xA9\xC3\xA9"
                 "d"},
        TextCase{"surrogate_pair", "{\\rtf1 \\u-10179?\\u-8704?}", "\xF0\x9F\x98\x80"},
        TextCase{"lone_high_surrogate", "{\\rtf1 \\u-10179?x}", "\xEF\xBF\xBDx"},
        TextCase{"lone_low_surrogate", "{\\rtf1 \\u-8704?x}", "\xEF\xBF\xBDx"},
        // \'hh in the ANSI code page (1252), raw 8-bit bytes likewise unless they are UTF-8.
        TextCase{"hex_cp1252", "{\\rtf1\\ansi\\ansicpg1252 \\'80\\'e9\\'93\\'94\\'9f}",
                 "\xE2\x82\xAC\xC3\xA9\xE2\x80\x9C\xE2\x80\x9D\xC5\xB8"},
        TextCase{"hex_uppercase", "{\\rtf1 \\'C4}", "\xC3\x84"},
        TextCase{"raw_latin1_byte", "{\\rtf1 caf\xE9}", "caf\xC3\xA9"},
        TextCase{"raw_utf8", "{\\rtf1 caf\xC3\xA9}", "caf\xC3\xA9"}, TextCase{"broken_hex", "{\\rtf1 a\\'zzb}", "azzb"},
        // Destinations and words that are not ours are skipped.
        TextCase{"star_destination", "{\\rtf1{\\*\\generator Writer 1.0;}text}", "text"},
        TextCase{"stylesheet", "{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s1 Heading;}}text}", "text"},
        TextCase{"info", "{\\rtf1{\\info{\\title T}{\\author A}}text}", "text"},
        TextCase{"picture", "{\\rtf1 a{\\pict\\pngblip\\picw10 89504e470d0a}b}", "ab"},
        TextCase{"embedded_object",
                 "{\\rtf1 a{\\object\\objemb{\\*\\objclass Sketch}{\\*\\objdata 0102}{\\result x}}b}", "ab"},
        TextCase{"field_with_a_star_destination",
                 "{\\rtf1{\\field{\\*\\fldinst {\\b INCLUDEPICTURE y}}{\\fldrslt {\\i z}}}}", "z"},
        TextCase{"binary_with_braces", "{\\rtf1 a{\\pict\\bin6 }}{{\\}}b}", "ab"},
        TextCase{"field_shows_its_result", "{\\rtf1{\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt link}}}", "link"},
        TextCase{"unknown_words", "{\\rtf1\\foobar12\\zz-4 x\\qj\\sl240 y}", "xy"},
        TextCase{"overlong_word", "{\\rtf1 a\\" + std::string(500, 'b') + " c}", "ac"},
        TextCase{"huge_parameter", "{\\rtf1\\fs99999999999999999 a\\u99999999999999?b}",
                 "a\xEF\xBF\xBF"
                 "b"},
        // Damaged input: what can be read is kept.
        TextCase{"missing_closing_braces", "{\\rtf1 abc{\\b def", "abcdef"},
        TextCase{"extra_closing_brace_ends", "{\\rtf1 a}}b{c}", "a"},
        TextCase{"text_before_the_group", "junk{\\rtf1 a}", "a"}, TextCase{"truncated_hex", "{\\rtf1 abc\\'e", "abc"},
        TextCase{"truncated_word", "{\\rtf1 abc\\u12", "abc"}, TextCase{"truncated_backslash", "{\\rtf1 abc\\", "abc"},
        TextCase{"truncated_font_table", "{\\rtf1{\\fonttbl{\\f0 Ari", ""},
        TextCase{"truncated_binary", "{\\rtf1 a\\bin99999 xyz", "a"}, TextCase{"nothing", "", ""}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

// Follows formatting through one paragraph of changes. \deff1 makes Times New Roman the font until
// \f0 is met, and the braces around "small" restore the font, size and italics at their end. The
// colour table opens with a bare ";", so entry 0 is the automatic colour and \cf1 is the red one.
TEST(RtfReader, ReadsFormattingRunsFromTheTables) {
    RtfDocument doc =
        ReadRtf("{\\rtf1\\ansi\\deff1{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman\\fcharset0 Times New Roman;}}"
                "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green128\\blue255;}"
                "plain \\b bold\\b0 {\\i\\f0\\fs20 small}\\ul\\cf1 red\\ulnone\\cf2  blue\\cf0  auto\\plain  reset\\par"
                "\\qc centred\\par\\pard right?\\qr yes}");
    // Two \par words end two paragraphs, and the text after the second makes the third. This must
    // be an ASSERT, since the indexing below would run past the end if there were fewer.
    ASSERT_EQ(doc.paragraphs.size(), 3u);
    const std::string times = "Times New Roman";
    // One space after a control word belongs to the word, so "\cf2  blue" with two spaces gives "
    // blue". After \cf0 the format is already the plain one, so \plain changes nothing and " auto"
    // and " reset" join into a single run.
    std::vector<RtfRun> first = {
        {Format(false, false, false, 240, times), "plain "},
        {Format(true, false, false, 240, times), "bold"},
        {Format(false, true, false, 200, "Arial"), "small"},
        {Format(false, false, true, 240, times, false, RGB(255, 0, 0)), "red"},
        {Format(false, false, false, 240, times, false, RGB(0, 128, 255)), " blue"},
        {Format(false, false, false, 240, times), " auto reset"},
    };
    EXPECT_EQ(doc.paragraphs[0].runs, first);
    EXPECT_EQ(doc.paragraphs[0].align, RtfAlign::Left);
    EXPECT_EQ(doc.paragraphs[1].align, RtfAlign::Center);
    // The paragraph takes the alignment in force at its end.
    EXPECT_EQ(doc.paragraphs[2].align, RtfAlign::Right);
}

// The font entries here have no braces of their own and are parted only by ";". With no \deff in
// the source, the fallback font is \f0, "Mono".
TEST(RtfReader, TablesWithoutGroupsAndMissingEntries) {
    RtfDocument doc =
        ReadRtf("{\\rtf1{\\fonttbl\\f0\\fnil Mono;\\f3 \\u8364?uro Sans;}{\\colortbl;\\red1\\green2\\blue3}"
                "\\f3 a\\f7 b\\cf1 c\\cf9 d}");
    ASSERT_EQ(doc.paragraphs.size(), 1u);
    const auto& runs = doc.paragraphs[0].runs;
    // "a" has font 3. "b" asks for the missing font 7, and "c" and "d" for the missing colours 1
    // and 9, so those three share one format and form one run.
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].format.face, "\xE2\x82\xAC"
                                   "uro Sans");
    EXPECT_EQ(runs[0].text, "a");
    // An unknown font falls back to the default one; a colour entry cut off before its ";"
    // does not exist.
    EXPECT_EQ(runs[1].format.face, "Mono");
    EXPECT_TRUE(runs[1].format.autoColor);
    EXPECT_EQ(runs[1].text, "bcd");
}

// A Windows LOGFONT holds 32 characters of face name including the terminating null, which leaves
// 31 for the name.
TEST(RtfReader, FaceNamesAreCutTo31Characters) {
    std::string name(40, 'x');
    RtfDocument doc = ReadRtf("{\\rtf1{\\fonttbl{\\f0 " + name + ";}}a}");
    ASSERT_EQ(doc.paragraphs.at(0).runs.size(), 1u);
    EXPECT_EQ(doc.paragraphs[0].runs[0].format.face, std::string(31, 'x'));
}

struct FaceCase {
    const char* name;
    std::string entry;  // the font table entry's name, as written in the source
    std::string face;

    // Found by GoogleTest through argument-dependent lookup. Without it a failing case would be
    // printed as a dump of the object's bytes instead of its name.
    friend void PrintTo(const FaceCase& c, std::ostream* os) { *os << c.name; }
};

class RtfFaceNames : public ::testing::TestWithParam<FaceCase> {};

// Face names read as the writer writes them: controls are left out on both sides, so a name made
// only of them is the default face, and Unicode escapes pair as in text. What is read, written and
// read again is what was read.
TEST_P(RtfFaceNames, ReadAsTheWriterWritesThem) {
    // The tested name is font 1 and "Base" is the default font 0, so an empty expected face also
    // shows that a name made of controls does not turn into "Base".
    const RtfDocument read = ReadRtf("{\\rtf1{\\fonttbl{\\f0 Base;}{\\f1 " + GetParam().entry + ";}}\\f1 x}");
    ASSERT_EQ(read.paragraphs.at(0).runs.size(), 1u);
    EXPECT_EQ(read.paragraphs[0].runs[0].format.face, GetParam().face);
    // The writer puts its default name in place of an empty face, so the first round trip may
    // change such a document. The second must not change it any more, which is why equality with
    // the first reading is asked only for names that are not empty.
    const RtfDocument once = ReadRtf(WriteRtf(read));
    EXPECT_EQ(ReadRtf(WriteRtf(once)), once);
    if (!GetParam().face.empty()) {
        EXPECT_EQ(once, read);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RtfFaceNames,
    ::testing::Values(FaceCase{"unicode_control", "\\u1?", ""}, FaceCase{"unicode_nul", "\\u0?", ""},
                      FaceCase{"unicode_tab", "\\u9?", ""}, FaceCase{"several_controls", "\\u31?\\u1?\\u10?", ""},
                      FaceCase{"hex_control", "\\'01", ""}, FaceCase{"raw_control", "\x01", ""},
                      FaceCase{"control_then_spaces", "\\u2?  ", ""}, FaceCase{"control_inside", "A\\u1?B", "AB"},
                      FaceCase{"control_after_a_space", "Mono \\u1?", "Mono"},
                      FaceCase{"surrogate_pair", "\\u-10179?\\u-8704? Sans", "\xF0\x9F\x98\x80 Sans"},
                      FaceCase{"lone_high_surrogate", "A\\u-10179?B",
                               "A\xEF\xBF\xBD"
                               "B"},
                      FaceCase{"high_surrogate_at_the_end", "A\\u-10179?", "A\xEF\xBF\xBD"},
                      FaceCase{"controls_do_not_count_to_the_limit", "\\u1?" + std::string(31, 'y'),
                               std::string(31, 'y')}),
    [](const ::testing::TestParamInfo<FaceCase>& info) { return std::string(info.param.name); });

TEST(RtfWriter, ControlsInAFaceNameAreLeftOut) {
    RtfDocument doc;
    doc.paragraphs.emplace_back();
    AppendRun(doc.paragraphs[0], Format(false, false, false, 240, "A\tB\x01"), "x");
    const std::string rtf = WriteRtf(doc);
    // Looks at the written source itself, because the reader drops controls as well and reading
    // back alone could not tell which side removed them.
    EXPECT_NE(rtf.find("{\\f1\\fnil AB;}"), std::string::npos) << rtf;
    EXPECT_EQ(ReadRtf(rtf).paragraphs.at(0).runs.at(0).format.face, "AB");
}

TEST(RtfReader, DeepNestingIsSkippedWithoutExhaustingTheStack) {
    std::string deep = "{\\rtf1 a";
    // The braces past the limit still have to be counted while their content is dropped: "b" is
    // read only if the reader finds the brace that matches the first skipped one.
    for (int i = 0; i < 100000; ++i) deep += '{';
    deep += "lost";
    for (int i = 0; i < 100000; ++i) deep += '}';
    deep += "b}";
    EXPECT_EQ(Text(ReadRtf(deep)), "ab");

    // Nesting within the limit is read.
    std::string nested = "{\\rtf1 ";
    // With the outer \rtf1 group this makes exactly kRtfMaxDepth levels, the deepest nesting that
    // must still be read.
    for (int i = 0; i < kRtfMaxDepth - 1; ++i) nested += "{\\b ";
    nested += "kept";
    for (int i = 0; i < kRtfMaxDepth - 1; ++i) nested += "}";
    nested += "}";
    RtfDocument doc = ReadRtf(nested);
    ASSERT_EQ(doc.paragraphs.at(0).runs.size(), 1u);
    EXPECT_TRUE(doc.paragraphs[0].runs[0].format.bold);
}

TEST(RtfReader, InputPastTheSizeBoundIsNotRead) {
    std::string big = "{\\rtf1 ";
    // The opening takes 7 bytes and the filler stops one short of the bound, so "b" is byte number
    // kRtfMaxBytes and the "c"s lie beyond it. The text is then the bound less those 7 bytes, with
    // "b" last.
    big += std::string(kRtfMaxBytes - big.size() - 1, 'a');
    big += "b" + std::string(1000, 'c') + "}";
    std::string text = Text(ReadRtf(big));
    ASSERT_EQ(text.size(), kRtfMaxBytes - 7);
    EXPECT_EQ(text.back(), 'b');
}

// \fs counts half points, 10 twips each, so \fs21 is 210 twips. Zero and negative sizes rise to 20
// twips, one point, and \fs100000 is held at 32760 twips, which is 1638 points. "a" and "c" have
// equal formats but stay apart because "b" stands between them.
TEST(RtfReader, SizesAreBoundedAndInHalfPoints) {
    RtfDocument doc = ReadRtf("{\\rtf1\\fs0 a\\fs21 b\\fs-5 c\\fs100000 d}");
    const auto& runs = doc.paragraphs.at(0).runs;
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].format.heightTwips, 20);
    EXPECT_EQ(runs[1].format.heightTwips, 210);
    EXPECT_EQ(runs[2].format.heightTwips, 20);
    EXPECT_EQ(runs[3].format.heightTwips, 32760);
}

// Gathers what a round trip could lose: a tab, a backslash and braces, characters inside and
// outside the 16-bit range, a face name that is not ASCII, and an empty paragraph with its own
// alignment.
RtfDocument Sample() {
    RtfDocument doc;
    RtfParagraph a;
    AppendRun(a, Format(false, false, false, 200, "Sans"), "Plain, ");
    AppendRun(a, Format(true, false, false, 200, "Sans"), "bold ");
    AppendRun(a, Format(true, true, true, 360, "DejaVu Serif"), "big\tserif");
    AppendRun(a, Format(false, false, false, 200, "Sans", false, RGB(200, 30, 40)), " red \\{braces}");
    RtfParagraph b;
    b.align = RtfAlign::Center;
    // Black given as a real colour has to stay distinct from the automatic colour, whose COLORREF
    // is 0 as well.
    AppendRun(b, Format(false, true, false, 240, "Sans", false, RGB(0, 0, 0)),
              "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80");
    RtfParagraph empty;
    empty.align = RtfAlign::Right;
    RtfParagraph c;
    c.align = RtfAlign::Right;
    AppendRun(c, Format(false, false, true, 200, "Caf\xC3\xA9 Sans"), "end");
    doc.paragraphs = {a, b, empty, c};
    return doc;
}

TEST(RtfWriter, WritesTheSubsetWithEscapes) {
    std::string rtf = WriteRtf(Sample());
    // rfind with position 0 can match only at the very start, so this is a prefix test.
    EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi", 0), 0u);
    for (const char* part :
         {"{\\fonttbl", "{\\f1\\fnil DejaVu Serif;}", "{\\colortbl ;\\red200\\green30\\blue40;", "\\b\\i\\ul", "\\fs36",
          "\\cf1", "\\qc", "\\qr", "\\par", "caf\\u233?", "\\u-10179?\\u-8704?", "\\tab ", "\\\\\\{braces\\}"})
        EXPECT_NE(rtf.find(part), std::string::npos) << part;
    // Only ASCII goes out.
    for (char c : rtf) EXPECT_LT(static_cast<unsigned char>(c), 0x80);
}

TEST(RtfWriter, WhatItWritesReadsBackTheSame) {
    RtfDocument doc = Sample();
    EXPECT_EQ(ReadRtf(WriteRtf(doc)), doc);
    // Also with its line breaks removed, as the stored default keeps it.
    std::string flat;
    // Dropping the breaks loses nothing because the reader does not take bare line breaks in the
    // source as text; paragraphs are carried by \par.
    for (char c : WriteRtf(doc))
        if (c != '\r' && c != '\n') flat += c;
    EXPECT_EQ(ReadRtf(flat), doc);

    // The smallest document, one paragraph without runs, must come back with that paragraph and no
    // extra one.
    RtfDocument single;
    single.paragraphs.emplace_back();
    EXPECT_EQ(ReadRtf(WriteRtf(single)), single);
}

TEST(RtfWriter, EmptyFacesTakeTheDefault) {
    RtfDocument doc;
    doc.paragraphs.emplace_back();
    // Format() leaves the face empty, so the name that comes back can only be the one handed to
    // WriteRtf.
    AppendRun(doc.paragraphs[0], Format(), "x");
    RtfDocument back = ReadRtf(WriteRtf(doc, "Fallback Face"));
    EXPECT_EQ(back.paragraphs.at(0).runs.at(0).format.face, "Fallback Face");
}

}  // namespace
