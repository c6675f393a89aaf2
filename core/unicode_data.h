// Declarations of the generated Unicode tables.
#pragma once

// Generated tables behind the Unicode functions of this library (see gen/unicode_gen.cpp).

#include <cstddef>
#include <cstdint>

extern const uint8_t unicode_ascii_categories[128];
// Two-slot hashed maps of BMP code points: source in the low 16 bits, result in the high 16.
extern const uint32_t unicode_fold_map[2048];
extern const uint32_t unicode_variant_map[4096];
// Runs of the simple lower-case mapping above U+007F, sorted: each entry is (first code point << 11 |
// (length - 1) << 1 | 1 when the run takes every second code point), and every member of run i
// lowers to itself plus unicode_lower_deltas[i]. Code points in no run have no mapping.
extern const uint32_t unicode_lower_runs[];
extern const int32_t unicode_lower_deltas[];
extern const size_t unicode_lower_run_count;
