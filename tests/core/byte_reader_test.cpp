/*
 * Reads hand-made byte arrays through the reader's cursor and checks both the values and where the
 * cursor stops. Numbers are little-endian, and strings carry a four-byte length in front. Reads
 * that ask for more than is left must stay within the data. Targets are often preset to another
 * value, so a result of zero or "" proves that the read stored it.
 */
#include "core/byte_reader.h"

#include "core/inline_buffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using bytes = std::vector<uint8_t>;

TEST(ByteReader, ReadsLittleEndianFixedWidths) {
    // The widths 1 + 2 + 4 + 8 use up all 15 bytes, so the cursor must stand at the end; bytes 02
    // 03 read as 0x0302.
    const bytes data = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F};
    byte_reader r(data.data(), data.data() + data.size());
    uint8_t a;
    uint16_t b;
    uint32_t c;
    uint64_t d;
    r.read_u8(a);
    r.read_u16(b);
    r.read_u32(c);
    r.read_u64(d);
    EXPECT_EQ(a, 0x01);
    EXPECT_EQ(b, 0x0302);
    EXPECT_EQ(c, 0x07060504u);
    EXPECT_EQ(d, 0x0F0E0D0C0B0A0908ull);
    EXPECT_TRUE(r.at_end());
}

TEST(ByteReader, ShortDataReadsAsZeroAndEndsTheCursor) {
    const bytes data = {0xAA, 0xBB, 0xCC};
    byte_reader r(data.data(), data.data() + data.size());
    uint32_t v = 99;
    // Four bytes are wanted and three are left: the value is zero, not a partial number, and the
    // three are skipped, so the next read finds nothing.
    r.read_u32(v);
    EXPECT_EQ(v, 0u);
    EXPECT_EQ(r.cursor(), r.end());
    uint8_t u = 99;
    r.read_u8(u);
    EXPECT_EQ(u, 0);
    std::string s = "old";
    r.read_string(s);
    EXPECT_EQ(s, "");

    // Two null pointers make a valid empty range.
    byte_reader empty(nullptr, nullptr);
    uint64_t w = 5;
    empty.read_u64(w);
    EXPECT_EQ(w, 0u);
    char out[4];
    EXPECT_EQ(empty.read_bytes(out, 4), 0u);
}

TEST(ByteReader, ReadBytesCopiesWhatIsLeft) {
    const bytes data = {1, 2, 3};
    byte_reader r(data.data(), data.data() + data.size());
    uint8_t out[8] = {};
    EXPECT_EQ(r.read_bytes(out, 2), 2u);
    // Five are asked for and one is left, so one is copied and the count says so.
    EXPECT_EQ(r.read_bytes(out + 2, 5), 1u);
    EXPECT_EQ(bytes(out, out + 3), data);
    EXPECT_TRUE(r.at_end());
}

struct length_case {
    bytes data;
    std::string expected;
};

// A declared length never reaches past the data: damaged records give what is there.
TEST(ByteReader, DeclaredLengthsAreBoundedByTheData) {
    const length_case cases[] = {
        {{0x03, 0, 0, 0, 'a', 'b', 'c', 'd'}, "abc"},
        {{0x00, 0, 0, 0}, ""},
        {{0x05, 0, 0, 0, 'a', 'b'}, "ab"},
        {{0xFF, 0xFF, 0xFF, 0xFF, 'x'}, "x"},  // a length of 4 GiB over one byte
        {{0x02, 0}, ""},                       // not even a whole length
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        byte_reader r(c.data.data(), c.data.data() + c.data.size());
        std::string s;
        r.read_string(s);
        EXPECT_EQ(s, c.expected);

        // A second reader over the same record: both ways of reading must agree on the text and on
        // where they stop.
        byte_reader r2(c.data.data(), c.data.data() + c.data.size());
        inline_buffer b;
        r2.read_buffer(b);
        EXPECT_EQ(b.str(), c.expected);
        EXPECT_EQ(r2.cursor(), r.cursor());
    }
}

TEST(ByteReader, StringsFollowEachOther) {
    // The last byte reads as 0x2A only if the strings consumed exactly 4 + 1 and 4 + 2 bytes.
    const bytes data = {0x01, 0, 0, 0, 'k', 0x02, 0, 0, 0, 'v', 'w', 0x2A};
    byte_reader r(data.data(), data.data() + data.size());
    std::string key, value;
    uint8_t tail;
    r.read_string(key);
    r.read_string(value);
    r.read_u8(tail);
    EXPECT_EQ(key, "k");
    EXPECT_EQ(value, "vw");
    EXPECT_EQ(tail, 0x2A);
}

}  // namespace
