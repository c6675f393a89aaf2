/*
 * Feeds byte strings to TextDecoder and checks the text that comes out, the encoding settled on,
 * the characters lost and whether the fallback was taken. Encodings are given by number; 0
 * requests none and, as a result, means the bytes left it undefined. Most tests go through
 * decode_all, which takes the bytes, the requested encoding, the fallback and the size of a read,
 * while the last one fills input() and calls decode() itself to watch the carried bytes.
 * Hexadecimal detection is a switch outside the decoder object, so the test that turns it off
 * turns it on again.
 */
#include "vantrel/text/text_decoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "decode_helpers.h"
#include "vantrel/text/encodings.h"

namespace {

// The block-edge tests build their input relative to this, so their cuts stay on the edge if the
// decoder's input size changes.
constexpr size_t kBlock = TextDecoder::kInputBytes;

TEST(TextDecoder, FirstBlockSettlesTheEncoding) {
    struct Case {
        const char* name;
        std::string bytes;
        int32_t requested, fallback;
        std::u32string text;
        int32_t encoding;
        bool fell_back;
    };
    // Strings holding zero bytes pass their length, as a literal alone would end at the first
    // zero.
    const Case cases[] = {
        {"mark beats a requested code page", "\xEF\xBB\xBFh\xC3\xA9", 1, 0, U"h\u00E9", 35, false},
        {"UTF-16 LE mark", std::string("\xFF\xFEh\0i\0", 6), 0, 0, U"hi", 33, false},
        {"UTF-16 BE mark", std::string("\xFE\xFF\0h\0i", 6), 0, 0, U"hi", 31, false},
        {"UTF-16 LE without a mark", std::string("a\0b\0c\0", 6), 0, 0, U"abc", 32, false},
        {"UTF-16 BE without a mark", std::string("\0a\0b\0c", 6), 0, 0, U"abc", 30, false},
        {"pure ASCII stays undefined", "plain text\n", 0, 0, U"plain text\n", 0, false},
        {"UTF-8 proven", "caf\xC3\xA9", 0, 0, U"caf\u00E9", 34, false},
        {"not UTF-8: the fallback's default", "caf\xE9", 0, 0, U"caf\u00E9", 1, true},
        {"not UTF-8: the fallback", "\xE8\xE9", 0, 13, U"\u010D\u00E9", 13, true},
        {"cut sequence at the end falls back", "ab\xC3", 0, 0, U"ab\u00C3", 1, true},
        {"encoded surrogate is one character", "x\xED\xA0\x80y", 0, 0, U"x\uFFFDy", 34, false},
        {"requested mark that the file lacks", "abc", 35, 0, U"abc", 35, false},
        {"empty file", "", 0, 0, U"", 0, false},
    };
    for (const Case& c : cases) {
        const decoded_text d = decode_all(c.bytes, c.requested, c.fallback);
        EXPECT_EQ(d.text, c.text) << c.name;
        EXPECT_EQ(d.encoding, c.encoding) << c.name;
        EXPECT_EQ(d.fell_back, c.fell_back) << c.name;
    }
}

// The count follows bad input, not odd output: in encoding 20 both 0xAA and a zero byte decode to
// character 0, but only the first is lost. A stray UTF-16 half is counted while leaving no
// character behind.
TEST(TextDecoder, ReplacementsAreCounted) {
    struct Case {
        const char* name;
        std::string bytes;
        int32_t encoding;
        std::u32string text;
        int64_t lost;
    };
    // Some literals are split because a hex escape takes in the hex digits that follow: \x80 and b
    // written together would be one escape.
    const Case cases[] = {
        {"lone continuation",
         "a\x80"
         "b",
         34, U"a?b", 1},
        {"broken sequence keeps the next character",
         "\xE2\x82"
         "A",
         34, U"??A", 2},
        {"cut sequence at the end of the file", "ab\xF0\x9F\x98", 34, U"ab???", 3},
        {"surrogate", "\xED\xB0\x80", 35, U"\uFFFD", 1},
        {"clean UTF-8", "\xF0\x9F\x98\x80", 34, U"\U0001F600", 0},
        {"lone low surrogate",
         std::string("\x00\xDC"
                     "a\0",
                     4),
         32, U"a", 1},
        {"high surrogate without its low half",
         std::string("\x3D\xD8"
                     "a\0",
                     4),
         32, U"a", 1},
        {"odd last byte", std::string("a\0b", 3), 32, U"a", 1},
        {"undefined byte of a code page", "a\xAA", 20, std::u32string(U"a") + char32_t(0), 1},
        {"zero byte of a code page", std::string("a\0", 2), 20, std::u32string(U"a") + char32_t(0), 0},
    };
    for (const Case& c : cases) {
        const decoded_text d = decode_all(c.bytes, c.encoding);
        EXPECT_EQ(d.text, c.text) << c.name;
        EXPECT_EQ(d.lost, c.lost) << c.name;
    }
}

// A character cut by the end of a block is carried over whole, whichever byte the cut falls after.
TEST(TextDecoder, CharactersSplitAcrossBlocksSurvive) {
    const std::string emoji = "\xF0\x9F\x98\x80";
    for (size_t cut = 1; cut < emoji.size(); ++cut) {
        // With cut 1 the first block ends in F0 and the other three bytes open the next; the
        // characters after the emoji show that decoding stays in step.
        const std::string bytes = std::string(kBlock - cut, 'a') + emoji + "z\xC3\xA9";
        for (int32_t requested : {0, 34}) {
            const decoded_text d = decode_all(bytes, requested);
            EXPECT_EQ(d.text, std::u32string(kBlock - cut, U'a') + U"\U0001F600z\u00E9") << cut;
            EXPECT_EQ(d.encoding, 34);
            EXPECT_EQ(d.lost, 0);
            EXPECT_FALSE(d.fell_back);
        }
    }
    // A UTF-16 pair whose low half starts the next block, and one cut inside its high half
    // by a read of odd length.
    std::string bytes;
    // These letters take kBlock - 2 bytes, which leaves room for just the high half D83D before
    // DE00.
    for (size_t i = 0; i < kBlock / 2 - 1; ++i) bytes += std::string("a\0", 2);
    bytes += std::string("\x3D\xD8\x00\xDE", 4);
    for (size_t read : {kBlock, kBlock - 1}) {
        const decoded_text d = decode_all(bytes, 32, 0, read);
        EXPECT_EQ(d.text, std::u32string(kBlock / 2 - 1, U'a') + U"\U0001F600") << read;
        EXPECT_EQ(d.lost, 0);
    }
}

// The fallback only replaces the block that proved not to be UTF-8.
TEST(TextDecoder, LaterBlockFallsBack) {
    const std::string bytes = std::string(kBlock, 'a') + "\xE9";
    const decoded_text d = decode_all(bytes, 0);
    EXPECT_EQ(d.text, std::u32string(kBlock, U'a') + U"\u00E9");
    EXPECT_EQ(d.encoding, 1);
    EXPECT_TRUE(d.fell_back);
    // Text already read as ASCII is not followed by a dump or by UTF-16.
    for (int32_t fallback : {29, 32}) {
        EXPECT_EQ(decode_all(bytes, 0, fallback).encoding, 1) << fallback;
        EXPECT_EQ(decode_all("\xE9", 0, fallback).encoding, fallback) << fallback;
    }
}

TEST(TextDecoder, HexadecimalLines) {
    std::string bytes;
    // Sixteen bytes make a full line of 40 characters with its line feed; the seventeenth starts a
    // second line.
    for (int i = 0; i < 17; ++i) bytes.push_back(static_cast<char>(i));
    const decoded_text d = decode_all(bytes, 0);
    EXPECT_EQ(d.encoding, 29);
    EXPECT_EQ(d.text, U"0001 0203 0405 0607 0809 0a0b 0c0d 0e0f\n10");
    EXPECT_EQ(decode_all(std::string("\x01\x02\x03\xff\xfe", 5), 29).text, U"0102 03ff fe");
    // EXPECT_EQ goes on after a failure, so detection is switched back on for later tests either
    // way.
    set_hexadecimal_detection(false);
    EXPECT_EQ(decode_all(bytes, 0).encoding, 0);
    set_hexadecimal_detection(true);
}

// A whole block of bytes fills the output exactly; the terminator still has its place.
TEST(TextDecoder, HexadecimalFillsTheOutputWithoutOverrun) {
    for (bool final : {true, false}) {
        TextDecoder decoder(29, 0);
        ASSERT_EQ(decoder.inputRoom(), kBlock);
        std::memset(decoder.input(), 0xAB, kBlock);
        EXPECT_EQ(decoder.decode(kBlock, final), TextDecoder::decoded);
        const usubstring out = decoder.output();
        ASSERT_EQ(out.size(), TextDecoder::kOutputChars);
        EXPECT_EQ(out[out.size() - 1], U'\n');
        // Reads one character past the output, where the terminator stands.
        EXPECT_EQ(*out.end(), 0u);
        EXPECT_EQ(decoder.carried(), 0u);
    }
    // More bytes than there is room for are not taken.
    TextDecoder decoder(29, 0);
    std::memset(decoder.input(), 0, 5);
    // Five bytes do not fill a line of sixteen, so without the final flag they are held back and
    // take room from the next read.
    decoder.decode(5, false);
    EXPECT_EQ(decoder.carried(), 5u);
    EXPECT_EQ(decoder.inputRoom(), kBlock - 5);
    std::memset(decoder.input(), 0x11, decoder.inputRoom());
    // Claims kBlock bytes although 5 are carried and kBlock - 5 fit; 5 + (kBlock - 5) gives
    // exactly a full output.
    decoder.decode(kBlock, true);
    EXPECT_EQ(decoder.output().size(), TextDecoder::kOutputChars);
}

}  // namespace
