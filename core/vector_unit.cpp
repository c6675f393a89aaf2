/*
 * Asks the processor which vector units it has and turns a wanted unit into one that can run here.
 * The fallback and the list both rest on vector_unit_available.
 */
#include "core/vector_unit.h"

bool vector_unit_available(vector_unit unit) {
    // Function statics: the first call queries the processor and later calls reuse the answers.
    static const bool avx2 = __builtin_cpu_supports("avx2");
    static const bool avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
                               __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512dq");
    switch (unit) {
    case vector_unit::plain: return true;
    case vector_unit::avx2: return avx2;
    case vector_unit::avx512: return avx512;
    }
    return false;
}

vector_unit available_vector_unit_up_to(vector_unit unit) {
    // The order of the two tests matters: an absent AVX-512 becomes AVX2, which the next line
    // tests in turn and may lower to plain.
    if (unit == vector_unit::avx512 && !vector_unit_available(unit)) unit = vector_unit::avx2;
    if (unit == vector_unit::avx2 && !vector_unit_available(unit)) unit = vector_unit::plain;
    return unit;
}

std::vector<vector_unit> available_vector_units() {
    std::vector<vector_unit> units;
    for (vector_unit u : {vector_unit::plain, vector_unit::avx2, vector_unit::avx512})
        if (vector_unit_available(u)) units.push_back(u);
    return units;
}

const char* vector_unit_name(vector_unit unit) {
    switch (unit) {
    case vector_unit::plain: return "plain";
    case vector_unit::avx2: return "AVX2";
    case vector_unit::avx512: return "AVX-512";
    }
    return "?";
}
