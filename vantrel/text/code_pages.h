// The single-byte code pages of encodings 1 to 28 (row i is encoding i + 1), generated at build
// time from the system's charmap files.
#pragma once

#include <cstdint>

constexpr int32_t kCodePageCount = 28;

// The charmap each row was made from.
extern const char* const code_page_charmaps[kCodePageCount];
// Byte to code point; a byte the code page leaves undefined gives 0.
extern const uint16_t code_page_decoding[kCodePageCount][256];
// The inverse: (code point << 8) | byte for every byte, ascending.
extern const uint32_t code_page_encoding[kCodePageCount][256];
