#include "update/xz_decoder.h"

#include <gtest/gtest.h>

#include "update_fixtures.h"

using namespace update_fixtures;

namespace {

std::string sample(size_t n) {
    std::string s;
    for (size_t i = 0; s.size() < n; ++i) s += std::to_string(i * 7919 % 1000) + ",";
    s.resize(n);
    return s;
}

TEST(XzDecoder, DecodesInChunksAndIgnoresTrailingBytes) {
    const std::string plain = sample(200000);
    const std::string packed = xz_compress(plain) + "trailing";
    xz_decoder d(plain.size());
    for (size_t at = 0; at < packed.size(); at += 4096)
        ASSERT_TRUE(d.feed(packed.data() + at, std::min<size_t>(4096, packed.size() - at)));
    EXPECT_TRUE(d.finished());
    EXPECT_EQ(d.output(), plain);
}

TEST(XzDecoder, BombOverTheCapAndBrokenStreamsFail) {
    const std::string bomb = xz_compress(std::string(64u << 20, '\0'));  // 64 MiB of zeros, a few KiB packed
    ASSERT_LT(bomb.size(), 64u * 1024);
    std::string out = "stale";
    EXPECT_FALSE(xz_decode(bomb, 1u << 20, out));
    EXPECT_TRUE(out.empty());
    xz_decoder d(1u << 20);
    EXPECT_FALSE(d.feed(bomb.data(), bomb.size()));
    EXPECT_TRUE(d.over_limit());

    const std::string packed = xz_compress(sample(5000));
    EXPECT_FALSE(xz_decode(packed.substr(0, packed.size() / 2), 1u << 20, out)) << "truncated";
    EXPECT_FALSE(xz_decode("not xz at all", 1u << 20, out));
    std::string corrupted = packed;
    corrupted[corrupted.size() / 2] ^= 0x55;
    EXPECT_FALSE(xz_decode(corrupted, 1u << 20, out));
    EXPECT_TRUE(xz_decode(packed, 5000, out)) << "exactly at the cap";
}

}  // namespace
