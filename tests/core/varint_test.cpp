/*
 * Checks that varint_write and varint_read agree on a prefix code of one to five bytes, and that
 * each returns the position just past the number.
 */
#include "core/varint.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct varint_case {
    uint32_t value;
    std::vector<uint8_t> bytes;
};

TEST(Varint, WritesAndReadsEveryLength) {
    // The cases sit on both sides of each length change. The leading one bits of the first byte
    // give the number of further bytes, and the payload follows high byte first: 0x3FFF fills 14
    // bits as BF FF, and 0x4000 needs C0 40 00.
    const varint_case cases[] = {
        {0, {0x00}},
        {127, {0x7F}},
        {128, {0x80, 0x80}},
        {0x3FFF, {0xBF, 0xFF}},
        {0x4000, {0xC0, 0x40, 0x00}},
        {0x1FFFFF, {0xDF, 0xFF, 0xFF}},
        {0x200000, {0xE0, 0x20, 0x00, 0x00}},
        {0x0FFFFFFF, {0xEF, 0xFF, 0xFF, 0xFF}},
        {0x10000000, {0xF0, 0x10, 0x00, 0x00, 0x00}},
        {0xFFFFFFFF, {0xF0, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        uint8_t out[8];
        uint8_t* end = varint_write(out, c.value);
        EXPECT_EQ(std::vector<uint8_t>(out, end), c.bytes);
        uint32_t value = 0xDEADBEEF;
        EXPECT_EQ(varint_read(c.bytes.data(), value), c.bytes.data() + c.bytes.size());
        EXPECT_EQ(value, c.value);
    }
}

TEST(Varint, FiveByteFormIgnoresTheLowBitsOfItsFirstByte) {
    const uint8_t bytes[] = {0xFF, 0x12, 0x34, 0x56, 0x78};
    uint32_t value = 0;
    EXPECT_EQ(varint_read(bytes, value), bytes + 5);
    EXPECT_EQ(value, 0x12345678u);
}

}  // namespace
