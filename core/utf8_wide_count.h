// Counting and validating UTF-8 32 bytes at a time with AVX2, for the processors that have it;
// utf8_count_code_points hands it the bulk of long texts.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/vector_unit.h"

// True when the processor running us has AVX2 (asked once) and the switch below allows it.
bool utf8_wide_count_available();

// The vector unit of utf8_count_code_points: AVX2 where the processor has it unless set here
// (there is no wider copy: AVX-512 gives AVX2). A unit the processor lacks gives the widest one
// below it; returns the unit taken. The counts are the same on every unit, which the tests check.
vector_unit use_utf8_vector_unit(vector_unit unit);

// Validates the bytes of [in, in + size) in whole 32-byte blocks, leaving off before the last
// sequence that could run past the blocks checked. Adds to count the code points that start in
// the checked stretch and returns how many bytes it covers (a sequence boundary); the caller goes
// on from there. Returns SIZE_MAX when the checked stretch holds a malformed sequence.
// Only call when utf8_wide_count_available().
size_t utf8_wide_count(const uint8_t* in, size_t size, size_t& count);
