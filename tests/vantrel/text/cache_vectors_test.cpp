/*
 * Pins the byte layout of vectors written through byte_writer and reads the integer ones back, so
 * a changed layout shows even when reading still matches writing. A vector starts with a four-byte
 * count, low byte first, followed by its elements.
 */
#include "vantrel/text/cache_vectors.h"

#include <gtest/gtest.h>

#include <string>

#include "core/byte_reader.h"
#include "core/byte_writer.h"

namespace {

std::string bytes_of(const byte_writer& w) { return std::string(reinterpret_cast<const char*>(w.data()), w.size()); }

TEST(CacheVectors, U64VectorsRoundTrip) {
    byte_writer empty;
    write_u64_vector(empty, {});
    EXPECT_EQ(bytes_of(empty), std::string(4, '\0'));

    byte_writer w;
    write_u64_vector(w, {1, 0x0102030405060708ull});
    EXPECT_EQ(bytes_of(w), std::string("\x02\0\0\0\x01\0\0\0\0\0\0\0\x08\x07\x06\x05\x04\x03\x02\x01", 20));
    byte_reader r(w.data(), w.data() + w.size());
    // The old contents must be replaced: if the reader appended, the three nines would still be in
    // front.
    std::vector<uint64_t> back{9, 9, 9};
    read_u64_vector(r, back);
    EXPECT_EQ(back, (std::vector<uint64_t>{1, 0x0102030405060708ull}));
    EXPECT_TRUE(r.at_end());
}

TEST(CacheVectors, DamagedCountReadsOnlyWhatIsThere) {
    // The count claims 0xFFFFFFFF values but nine bytes follow: eight make the value 5, and the
    // single 0x07 is too short for another.
    const std::string bytes("\xFF\xFF\xFF\xFF\x05\0\0\0\0\0\0\0\x07", 13);
    byte_reader r(bytes.data(), bytes.data() + bytes.size());
    std::vector<uint64_t> out;
    read_u64_vector(r, out);
    EXPECT_EQ(out, std::vector<uint64_t>{5});
}

TEST(CacheVectors, ValueVectorsCarryTheirCount) {
    byte_writer w;
    write_value_vector(w, {boost::any(substring("ab")), boost::any(true)});
    // The count, then each value as its kind tag and body.
    EXPECT_EQ(bytes_of(w), std::string("\x02\0\0\0"
                                       "\x03\0\0\0\x02\0\0\0"
                                       "ab"
                                       "\x05\0\0\0\x01",
                                       19));
}

}  // namespace
