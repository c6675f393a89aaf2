/*
 * Hashes bytes in groups of four, then the one to three left over, then mixes the result. Words
 * are put together from single bytes, so the hash does not depend on the host's byte order.
 */
#include "core/murmur_hash.h"

#include <cstring>

uint32_t murmur_hash2(const void* data, size_t length, uint32_t seed) {
    constexpr uint32_t m = 0x5BD1E995;
    constexpr int r = 24;
    const unsigned char* p = static_cast<const unsigned char*>(data);
    uint32_t h = seed ^ static_cast<uint32_t>(length);
    size_t n = length;
    while (n >= 4) {
        uint32_t k = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                     static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
        k *= m;
        k ^= k >> r;
        k *= m;
        h *= m;
        h ^= k;
        p += 4;
        n -= 4;
    }
    // With three bytes left all cases run in turn and h is multiplied once; with none, nothing
    // happens.
    switch (n) {
    case 3: h ^= static_cast<uint32_t>(p[2]) << 16; [[fallthrough]];
    case 2: h ^= static_cast<uint32_t>(p[1]) << 8; [[fallthrough]];
    case 1: h ^= p[0]; h *= m;
    }
    h ^= h >> 13;
    h *= m;
    h ^= h >> 15;
    return h;
}
