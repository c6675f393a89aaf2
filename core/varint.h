// Variable-length encoding of 32-bit unsigned numbers.
#pragma once

#include <cstdint>

// A big-endian prefix varint for 32-bit values: the count of leading one bits of the first
// byte gives the number of bytes that follow (1 to 5 bytes in all).
uint8_t* varint_write(uint8_t* out, uint32_t value);
// No bounds check: the caller gives complete data.
const uint8_t* varint_read(const uint8_t* in, uint32_t& value);
