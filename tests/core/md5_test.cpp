/*
 * Pins the MD5 helpers to fixed results in four output forms: hexadecimal text, 16 raw bytes,
 * URL-safe base64 and a 64-bit key. Input goes in as pointer and length, so it may hold zero
 * bytes.
 */
#include "core/md5.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

struct digest_case {
    std::string bytes;
    const char* hex;
};

TEST(Md5, DigestsAcrossBlockAndPaddingBoundaries) {
    // Padding adds one byte and an eight-byte length: 55 + 1 + 8 = 64 fills one block exactly,
    // while 56 spills into a second.
    const digest_case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        {std::string(55, 'a'), "ef1772b6dff9a122358552954ad0df65"},  // padding fits the last block
        {std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218"},  // padding needs one more block
        {std::string(63, 'a'), "b06521f39153d618550606be297466d5"},
        {std::string(64, 'a'), "014842d480b571495a4a0363793f7367"},
        {std::string(65, 'a'), "c743a45e0d2e6a95cb859adae0248435"},
        {std::string(1000, 'a'), "cabe45dcc9ae5b66ba86600cca6b8ba8"},
    };
    for (const auto& c : cases) {
        // 32 digits and the terminator that EXPECT_STREQ relies on.
        char hex[33];
        md5_hex(c.bytes.data(), c.bytes.size(), hex);
        EXPECT_STREQ(hex, c.hex) << c.bytes.size();
    }
}

TEST(Md5, BinaryAndBase64UrlForms) {
    uint8_t digest[16];
    md5("abc", 3, digest);
    EXPECT_EQ(digest[0], 0x90);
    EXPECT_EQ(digest[15], 0x72);
    // 16 bytes make 22 base64 characters without padding, plus the terminator.
    char b64[23];
    md5_base64url("abc", 3, b64);
    EXPECT_STREQ(b64, "kAFQmDzST7DWlj99KOF_cg");
}

// The summary caches store this key: a change of its value makes every stored cache stale.
TEST(Md5, U64KeyIsTheFirstEightBytesLittleEndian) {
    // Bytes d4 1d 8c d9 8f 00 b2 04, lowest first, read as 0x04b2008fd98c1dd4.
    const std::pair<std::string, uint64_t> cases[] = {
        {"", 0x04b2008fd98c1dd4u},                        // d41d8cd98f00b204...
        {"abc", 0xb04fd23c98500190u},                     // 900150983cd24fb0...
        {std::string(64, 'a'), 0x4971b580d4424801u},      // 014842d480b57149...
        {std::string("\0\xff", 2), 0x002863acef347dd0u},  // d07d34efac632800...
    };
    for (const auto& [bytes, key] : cases) EXPECT_EQ(md5_u64(bytes.data(), bytes.size()), key) << bytes.size();
}

}  // namespace
