/*
 * Checks the bytes the writer produces and how its storage grows. A writer may start with its own
 * storage, borrow a caller's array or take over a caller's heap block, and in each case outgrowing
 * the storage must keep what was written so far. The last test passes the result to the reader,
 * which ties the two formats together.
 */
#include "core/byte_writer.h"

#include "core/byte_reader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using bytes = std::vector<uint8_t>;

// Copies only the bytes written, not the whole capacity, so a comparison checks length and content
// together.
bytes written(const byte_writer& w) { return bytes(w.data(), w.data() + w.size()); }

TEST(ByteWriter, WritesLittleEndianAndLengthPrefixes) {
    byte_writer w;
    w.write_u8(0x01);
    w.write_u16(0x0302);
    w.write_u32(0x07060504);
    w.write_u64(0x0F0E0D0C0B0A0908ull);
    // An empty text still writes its four-byte length of zero, while the plain write further down
    // adds its byte with no length in front.
    w.write_substring(substring());
    w.write_string("hi");
    w.write("\xFF", 1);
    const bytes expected = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D,
                            0x0E, 0x0F, 0,    0,    0,    0,    0x02, 0,    0,    0,    'h',  'i',  0xFF};
    EXPECT_EQ(written(w), expected);
}

TEST(ByteWriter, SymbolList) {
    byte_writer w;
    // The list is a count, then for each entry its two numbers, the length of its name and the
    // name; each number takes four bytes.
    w.write_symbol_list({{3, 7, "f"}});
    const bytes expected = {1, 0, 0, 0, 3, 0, 0, 0, 7, 0, 0, 0, 1, 0, 0, 0, 'f'};
    EXPECT_EQ(written(w), expected);

    byte_writer none;
    none.write_symbol_list({});
    // An empty list is still a count of zero.
    EXPECT_EQ(written(none), bytes(4, 0));
}

struct growth_case {
    std::vector<size_t> writes;  // sizes written one after another
    size_t capacity;
};

TEST(ByteWriter, OwnStorageGrowsByDoubling) {
    // Capacity starts at 256 and doubles until the data fits: 1 + 300 = 301 bytes need 512, and
    // 10000 need 16384. Exactly 256 bytes do not grow it.
    const growth_case cases[] = {
        {{1}, 256}, {{1, 300}, 512}, {{10000}, 16384}, {{256}, 256}, {{256, 1}, 512},
    };
    for (const auto& c : cases) {
        byte_writer w;
        bytes expected;
        for (size_t n : c.writes) {
            bytes chunk(n);
            // The pattern runs on from chunk to chunk, so bytes lost or misplaced while growing
            // would show.
            for (size_t i = 0; i < n; ++i) chunk[i] = static_cast<uint8_t>(expected.size() + i);
            w.write(chunk.data(), n);
            expected.insert(expected.end(), chunk.begin(), chunk.end());
        }
        EXPECT_EQ(w.capacity(), c.capacity);
        EXPECT_EQ(written(w), expected);
    }
}

TEST(ByteWriter, OutgrowingCallerStorageMovesToItsOwnBlock) {
    uint8_t storage[64];
    std::memset(storage, 0xEE, sizeof storage);
    bytes expected;
    {
        // With false the array stays the caller's. The 65th byte no longer fits, so the writer
        // moves to a heap block of twice the size, 128.
        byte_writer w(storage, sizeof storage, false);
        for (int i = 0; i < 64; ++i) w.write_u8(static_cast<uint8_t>(i));
        EXPECT_EQ(w.data(), storage);  // still in place while it fits
        EXPECT_FALSE(w.owns());
        for (int i = 64; i < 100; ++i) w.write_u8(static_cast<uint8_t>(i));
        EXPECT_NE(w.data(), storage);
        EXPECT_TRUE(w.owns());
        EXPECT_EQ(w.capacity(), 128u);
        for (int i = 0; i < 100; ++i) expected.push_back(static_cast<uint8_t>(i));
        EXPECT_EQ(written(w), expected);
    }  // the heap block is freed here (the leak checker would notice otherwise)
    // The move leaves the first 64 bytes in the caller's array, and the writer's end does not
    // disturb them.
    EXPECT_EQ(bytes(storage, storage + 64), bytes(expected.begin(), expected.begin() + 64));
}

TEST(ByteWriter, OwnedCallerStorageIsReallocatedAndFreed) {
    // With true the writer owns this block, so the test does not free it. The 20 bytes outgrow 16,
    // and doubling gives 32.
    void* storage = std::malloc(16);
    byte_writer w(storage, 16, true);
    w.write("0123456789", 10);
    w.write("abcdefghij", 10);
    EXPECT_EQ(w.capacity(), 32u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(w.data()), w.size()), "0123456789abcdefghij");
}

TEST(ByteWriter, ReaderReadsWhatTheWriterWrote) {
    byte_writer w;
    w.write_u32(0xDEADBEEF);
    // Long enough to outgrow the first 256 bytes, so the round trip also crosses a growth.
    w.write_string(std::string(1000, 'x'));
    w.write_u64(42);
    byte_reader r(w.data(), w.data() + w.size());
    uint32_t a;
    std::string s;
    uint64_t b;
    r.read_u32(a);
    r.read_string(s);
    r.read_u64(b);
    EXPECT_EQ(a, 0xDEADBEEFu);
    EXPECT_EQ(s, std::string(1000, 'x'));
    EXPECT_EQ(b, 42u);
    EXPECT_TRUE(r.at_end());
}

}  // namespace
