#include "core/byte_reader.h"

#include "core/inline_buffer.h"

#include <cstring>

template <class T>
void byte_reader::read_fixed(T& v) {
    if (remaining() < sizeof(T)) {
        v = 0;
        cursor_ = end_;
        return;
    }
    T x = 0;
    for (size_t i = 0; i < sizeof(T); ++i) x |= static_cast<T>(static_cast<T>(cursor_[i]) << (8 * i));
    v = x;
    cursor_ += sizeof(T);
}

void byte_reader::read_u8(uint8_t& v) { read_fixed(v); }
void byte_reader::read_u16(uint16_t& v) { read_fixed(v); }
void byte_reader::read_u32(uint32_t& v) { read_fixed(v); }
void byte_reader::read_u64(uint64_t& v) { read_fixed(v); }

size_t byte_reader::read_bytes(void* out, size_t n) {
    size_t count = n < remaining() ? n : remaining();
    if (count == 0) return 0;
    std::memcpy(out, cursor_, count);
    cursor_ += count;
    return count;
}

// The declared length, cut to what is left: a damaged length cannot make us allocate more
// than the data holds.
size_t byte_reader::read_length() {
    uint32_t declared;
    read_u32(declared);
    return declared < remaining() ? declared : remaining();
}

void byte_reader::read_string(std::string& out) {
    out.resize(read_length());
    read_bytes(out.data(), out.size());
}

void byte_reader::read_buffer(inline_buffer& out) {
    out.resize(read_length());
    read_bytes(out.data(), out.size());
}
