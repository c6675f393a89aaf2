/*
 * Pins murmur_hash2 to known 32-bit results, then checks that a change of seed, length or one byte
 * changes the hash of a sample text.
 */
#include "core/murmur_hash.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct hash_case {
    std::string bytes;
    uint32_t seed;
    uint32_t expected;
};

TEST(MurmurHash2, KnownValues) {
    const hash_case cases[] = {
        {"", 7, 0x82BC6669},
        {"abc", 7, 0x390BF647},   // tail of three bytes
        {"abcd", 7, 0x80C268EE},  // one whole block
    };
    for (const auto& c : cases) EXPECT_EQ(murmur_hash2(c.bytes.data(), c.bytes.size(), c.seed), c.expected) << c.bytes;
}

TEST(MurmurHash2, DependsOnSeedLengthAndEveryByte) {
    const std::string text = "interned key";
    uint32_t h = murmur_hash2(text.data(), text.size(), 7);
    EXPECT_NE(h, murmur_hash2(text.data(), text.size(), 8));
    EXPECT_NE(h, murmur_hash2(text.data(), text.size() - 1, 7));
    for (size_t i = 0; i < text.size(); ++i) {
        std::string changed = text;
        // Flipping 0x20 switches a letter's case and turns the blank into a zero byte, which still
        // counts because the length is explicit.
        changed[i] ^= 0x20;
        EXPECT_NE(h, murmur_hash2(changed.data(), changed.size(), 7)) << i;
    }
}

}  // namespace
