// links: core
// max_len: 409600
// The binary value reader on any bytes: no crash, no huge allocation, bounded nesting, and
// what it reads writes back to bytes that read as the same value.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/byte_reader.h"
#include "core/byte_writer.h"
#include "core/value.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    byte_reader in(data, data + size);
    value v;
    read_value(in, v);
    byte_writer first;
    write_value(first, v);
    byte_reader again(first.data(), first.data() + first.size());
    value back;
    if (!read_value(again, back) || !again.at_end()) std::abort();
    byte_writer second;
    write_value(second, back);
    if (first.size() != second.size() || std::memcmp(first.data(), second.data(), first.size()) != 0) std::abort();
    return 0;
}
