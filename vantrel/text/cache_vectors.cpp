/*
 * Moves whole vectors to and from a byte stream, with the count first so that the reader can size
 * its vector once.
 */
#include "vantrel/text/cache_vectors.h"

#include <algorithm>

#include "core/byte_reader.h"
#include "core/byte_writer.h"
#include "vantrel/text/lexer/plist.h"

void read_u64_vector(byte_reader& in, std::vector<uint64_t>& out) {
    uint32_t count = 0;
    in.read_u32(count);
    // A count of 1000 with 80 bytes left gives 10 elements; an unreadable count leaves 0.
    out.resize(std::min<size_t>(count, in.remaining() / sizeof(uint64_t)));
    for (uint64_t& v : out) in.read_u64(v);
}

void write_u64_vector(byte_writer& out, const std::vector<uint64_t>& values) {
    out.write_u32(static_cast<uint32_t>(values.size()));
    for (uint64_t v : values) out.write_u64(v);
}

void write_value_vector(byte_writer& out, const std::vector<boost::any>& values) {
    out.write_u32(static_cast<uint32_t>(values.size()));
    for (const boost::any& v : values) write_plist_value(out, v);
}
