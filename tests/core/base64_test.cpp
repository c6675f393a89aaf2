/*
 * Runs tables of cases through the base64 encoder and decoder in both alphabets, standard and
 * URL-safe, without padding. The encoding test also decodes each result back to its bytes. Output
 * buffers are filled with '#' beforehand, so a missing terminator or a write too far shows up.
 */
#include "core/base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct encode_case {
    std::string bytes;
    std::string standard;
    std::string url_safe;
};

TEST(Base64, EncodesWithoutPadding) {
    // The bytes FB FF split into the six-bit values 62, 63 and 60; the first two are where the
    // alphabets differ, hence "+/8" and "-_8".
    const encode_case cases[] = {
        {"", "", ""},
        {"A", "QQ", "QQ"},
        {"AB", "QUI", "QUI"},
        {"ABC", "QUJD", "QUJD"},
        {"\xFB\xFF", "+/8", "-_8"},
        {"\xFB\xEF\xBE", "++++", "----"},
        {"hello world", "aGVsbG8gd29ybGQ", "aGVsbG8gd29ybGQ"},
    };
    for (const auto& c : cases) {
        // Four characters for each started group of three bytes, plus the closing NUL: two bytes
        // get 4 + 1 = 5 places, of which "QUI" and its NUL use four.
        std::vector<char> out((c.bytes.size() + 2) / 3 * 4 + 1, '#');
        EXPECT_EQ(base64_encode(c.bytes.data(), c.bytes.size(), out.data(), true), c.standard.size());
        EXPECT_EQ(std::string(out.data()), c.standard);
        EXPECT_EQ(base64_encode(c.bytes.data(), c.bytes.size(), out.data(), false), c.url_safe.size());
        EXPECT_EQ(std::string(out.data()), c.url_safe);

        // And back.
        for (bool standard : {true, false}) {
            const std::string& text = standard ? c.standard : c.url_safe;
            std::string decoded(base64_decoded_size(text.size()), '\0');
            EXPECT_TRUE(base64_decode(text.data(), text.size(), decoded.data(), standard));
            EXPECT_EQ(decoded, c.bytes);
        }
    }
}

struct decode_case {
    std::string text;
    bool standard;
    bool ok;
    std::string written;  // bytes the decoder wrote
};

TEST(Base64, DecodeRejectsCharactersOutsideTheAlphabet) {
    // Whole groups before a bad character stay written: "QUJD+/8" read as URL-safe fails at '+',
    // after "ABC" is out.
    const decode_case cases[] = {
        {"QQ", true, true, "A"},          {"Q", true, true, ""},  // a final single character is ignored
        {"QR", true, true, "A"},                                  // unused low bits are not checked
        {"QQ==", true, false, ""},                                // padding is not accepted
        {"QUJD+/8", false, false, "ABC"}, {"QUJD-_8", true, false, "ABC"},
        {"QU\x80J", true, false, ""},     {"QU J", true, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The spare places guarantee that a '#' follows the expected bytes, even when the decoder
        // fills its whole size.
        std::string out(base64_decoded_size(c.text.size()) + 4, '#');
        EXPECT_EQ(base64_decode(c.text.data(), c.text.size(), out.data(), c.standard), c.ok);
        EXPECT_EQ(out.substr(0, c.written.size()), c.written);
        EXPECT_EQ(out[c.written.size()], '#');
    }
}

TEST(Base64, DecodedSize) {
    // Three quarters of the length, rounded down: 22 characters give 16 bytes, and a lone
    // character gives none.
    const std::pair<size_t, size_t> cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 3}, {22, 16}, {8, 6}};
    for (auto [n, size] : cases) EXPECT_EQ(base64_decoded_size(n), size) << n;
}

}  // namespace
