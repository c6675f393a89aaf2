/*
 * Packs a 32-bit number into one to five bytes, high byte first, and unpacks it again. Both
 * functions return the position just past the bytes they handled, so calls can be chained.
 */
#include "core/varint.h"

// The caller provides room for up to 5 bytes. Each limit keeps the prefix bits free: below 0x4000,
// value >> 8 is at most 0x3F, so adding 0x80 loses nothing. 300 (0x12C) becomes 0x81 0x2C.
uint8_t* varint_write(uint8_t* out, uint32_t value) {
    if (value < 0x80) {
        *out++ = static_cast<uint8_t>(value);
    } else if (value < 0x4000) {
        *out++ = static_cast<uint8_t>(0x80 | (value >> 8));
        *out++ = static_cast<uint8_t>(value);
    } else if (value < 0x200000) {
        *out++ = static_cast<uint8_t>(0xC0 | (value >> 16));
        *out++ = static_cast<uint8_t>(value >> 8);
        *out++ = static_cast<uint8_t>(value);
    } else if (value < 0x10000000) {
        *out++ = static_cast<uint8_t>(0xE0 | (value >> 24));
        *out++ = static_cast<uint8_t>(value >> 16);
        *out++ = static_cast<uint8_t>(value >> 8);
        *out++ = static_cast<uint8_t>(value);
    } else {
        *out++ = 0xF0;
        *out++ = static_cast<uint8_t>(value >> 24);
        *out++ = static_cast<uint8_t>(value >> 16);
        *out++ = static_cast<uint8_t>(value >> 8);
        *out++ = static_cast<uint8_t>(value);
    }
    return out;
}

const uint8_t* varint_read(const uint8_t* in, uint32_t& value) {
    uint32_t first = *in++;
    int follow;
    if (first < 0x80) {
        value = first;
        return in;
    } else if (first < 0xC0) {
        value = first & 0x3F;
        follow = 1;
    } else if (first < 0xE0) {
        value = first & 0x1F;
        follow = 2;
    } else if (first < 0xF0) {
        value = first & 0x0F;
        follow = 3;
    } else {
        value = 0;  // the low four bits of the first byte are not part of the value
        follow = 4;
    }
    // For 0x81 0x2C value starts as 1 and becomes 1 << 8 | 0x2C, which is 300.
    for (int i = 0; i < follow; ++i) value = value << 8 | *in++;
    return in;
}
