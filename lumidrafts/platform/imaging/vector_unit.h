// The vector units that code picking one at run time chooses from, and what this processor has.
// Each such place keeps a switch of its own, so that tests and benchmarks run every unit the
// machine has and not only its widest.
#pragma once

#include <vector>

enum class VectorUnit { Plain, Avx2, Avx512 };

// Whether this processor has the unit (AVX-512: its F, VL, BW and DQ parts; asked once).
bool VectorUnitAvailable(VectorUnit unit);
// The widest unit this processor has.
VectorUnit WidestVectorUnit();
// The unit if this processor has it, else the widest one below it that it has.
VectorUnit AvailableVectorUnitUpTo(VectorUnit unit);
// Every unit this processor has, plain first.
std::vector<VectorUnit> AvailableVectorUnits();
// "plain", "AVX2" or "AVX-512".
const char* VectorUnitName(VectorUnit unit);
