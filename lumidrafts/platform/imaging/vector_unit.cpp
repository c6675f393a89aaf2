/*
 * Turns the processor's feature bits into one availability test, on which the fallback and the
 * list of units rest.
 */
#include "lumidrafts/platform/imaging/vector_unit.h"

bool VectorUnitAvailable(VectorUnit unit) {
    static const bool avx2 = __builtin_cpu_supports("avx2");
    // F without DQ, say, counts as no AVX-512 at all.
    static const bool avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
                               __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512dq");
    switch (unit) {
    case VectorUnit::Plain: return true;
    case VectorUnit::Avx2: return avx2;
    case VectorUnit::Avx512: return avx512;
    }
    return false;
}

VectorUnit AvailableVectorUnitUpTo(VectorUnit unit) {
    // With neither unit present, Avx512 becomes Avx2 here and Plain on the next line; in the other
    // order Avx2 would be returned untested.
    if (unit == VectorUnit::Avx512 && !VectorUnitAvailable(unit)) unit = VectorUnit::Avx2;
    if (unit == VectorUnit::Avx2 && !VectorUnitAvailable(unit)) unit = VectorUnit::Plain;
    return unit;
}

VectorUnit WidestVectorUnit() { return AvailableVectorUnitUpTo(VectorUnit::Avx512); }

std::vector<VectorUnit> AvailableVectorUnits() {
    std::vector<VectorUnit> units;
    // Plain always passes, so the list is never empty.
    for (VectorUnit u : {VectorUnit::Plain, VectorUnit::Avx2, VectorUnit::Avx512})
        if (VectorUnitAvailable(u)) units.push_back(u);
    return units;
}

const char* VectorUnitName(VectorUnit unit) {
    switch (unit) {
    case VectorUnit::Plain: return "plain";
    case VectorUnit::Avx2: return "AVX2";
    case VectorUnit::Avx512: return "AVX-512";
    }
    // Only a value outside the enumerators gets here.
    return "?";
}
