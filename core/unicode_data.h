#pragma once

// Generated tables behind the Unicode functions of this library (see gen/unicode_gen.cpp).

#include <cstdint>

extern const uint8_t unicode_ascii_categories[128];
// Two-slot hashed maps of BMP code points: source in the low 16 bits, result in the high 16.
extern const uint32_t unicode_fold_map[2048];
extern const uint32_t unicode_variant_map[4096];
