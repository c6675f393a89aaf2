// The vector units that code picking one at run time chooses from, and what this processor has.
// Each such place keeps a switch of its own, so that tests and benchmarks run every unit the
// machine has and not only its widest.
#pragma once

#include <vector>

enum class vector_unit { plain, avx2, avx512 };

// Whether this processor has the unit (AVX-512: its F, VL, BW and DQ parts; asked once).
bool vector_unit_available(vector_unit unit);
// The unit if this processor has it, else the widest one below it that it has.
vector_unit available_vector_unit_up_to(vector_unit unit);
// Every unit this processor has, plain first.
std::vector<vector_unit> available_vector_units();
// "plain", "AVX2" or "AVX-512".
const char* vector_unit_name(vector_unit unit);
