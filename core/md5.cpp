/*
 * Computes MD5 digests and offers them as bytes, hex digits, base64 text or a 64-bit number. md5
 * runs transform over each whole 64-byte block, then over one or two padded blocks holding the
 * rest, and the other forms only re-encode its result.
 */
#include "core/md5.h"

#include "core/base64.h"

#include <array>
#include <cmath>
#include <cstring>

namespace {

// Rotation amounts: the row is the round (i / 16), the column the step within a group of four.
constexpr int shifts[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// The constant of step i is the integer part of 2^32 * |sin(i + 1)|.
const std::array<uint32_t, 64>& sine_table() {
    // Built on the first call and kept; initialisation of a local static is thread-safe. Entry 0
    // is 0xD76AA478, from sin(1) in radians.
    static const std::array<uint32_t, 64> table = [] {
        std::array<uint32_t, 64> t{};
        for (int i = 0; i < 64; ++i)
            t[i] = static_cast<uint32_t>(std::floor(std::fabs(std::sin(i + 1.0)) * 4294967296.0));
        return t;
    }();
    return table;
}

// n must lie between 1 and 31, as a shift by 32 is undefined; the table above stays within 4 to
// 23.
uint32_t rotate_left(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// Reads byte by byte, so neither the host's byte order nor the alignment of p matters.
uint32_t load_le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

void transform(uint32_t state[4], const uint8_t block[64]) {
    const auto& k = sine_table();
    uint32_t x[16];
    for (int i = 0; i < 16; ++i) x[i] = load_le32(block + 4 * i);
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (int i = 0; i < 64; ++i) {
        uint32_t f;
        int g;
        switch (i / 16) {
        case 0:
            f = (b & c) | (~b & d);
            g = i;
            break;
        case 1:
            f = (b & d) | (c & ~d);
            // Each round visits the 16 words in another order; here steps 16, 17 and 18 take words
            // 1, 6 and 11.
            g = (5 * i + 1) % 16;
            break;
        case 2:
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
            break;
        default:
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
            break;
        }
        uint32_t next = b + rotate_left(a + f + k[i] + x[g], shifts[i / 16][i % 4]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

}  // namespace

void md5(const void* data, size_t length, uint8_t digest[16]) {
    uint32_t state[4] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476};
    const uint8_t* p = static_cast<const uint8_t*>(data);
    size_t n = length;
    for (; n >= 64; n -= 64, p += 64) transform(state, p);

    // Padding: 0x80, zeros up to 56 bytes mod 64, then the bit length little-endian.
    uint8_t tail[128] = {};
    // data may be null when length is 0, and memcpy must not get a null pointer even for no bytes.
    if (n) std::memcpy(tail, p, n);
    tail[n] = 0x80;
    // The 0x80 byte and the 8 length bytes need 9 bytes: a rest of 55 just fills one block, 56
    // takes two.
    size_t tail_size = n < 56 ? 64 : 128;
    uint64_t bits = static_cast<uint64_t>(length) * 8;
    for (int i = 0; i < 8; ++i) tail[tail_size - 8 + i] = static_cast<uint8_t>(bits >> (8 * i));
    transform(state, tail);
    if (tail_size == 128) transform(state, tail + 64);

    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) digest[4 * i + j] = static_cast<uint8_t>(state[i] >> (8 * j));
}

void md5_hex(const void* data, size_t length, char out[33]) {
    static const char digits[] = "0123456789abcdef";
    uint8_t digest[16];
    md5(data, length, digest);
    for (int i = 0; i < 16; ++i) {
        out[2 * i] = digits[digest[i] >> 4];
        out[2 * i + 1] = digits[digest[i] & 0xF];
    }
    out[32] = 0;
}

void md5_base64url(const void* data, size_t length, char out[23]) {
    uint8_t digest[16];
    md5(data, length, digest);
    base64_encode(digest, sizeof digest, out, false);
}

uint64_t md5_u64(const void* data, size_t length) {
    uint8_t digest[16];
    md5(data, length, digest);
    uint64_t v = 0;
    // Goes from byte 7 down, so digest[0] ends up lowest.
    for (int i = 7; i >= 0; --i) v = (v << 8) | digest[i];
    return v;
}
