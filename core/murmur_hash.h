// The 32-bit MurmurHash2 function.
#pragma once

#include <cstddef>
#include <cstdint>

// 32-bit MurmurHash2. String-keyed tables hash text over its bytes, and code-point strings
// over their 4-byte units, with seed 7.
uint32_t murmur_hash2(const void* data, size_t length, uint32_t seed);
