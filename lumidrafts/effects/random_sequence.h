// The pseudo-random numbers of the random effects: one generator per call, so that the effects
// running on the UI thread and the preview worker never share state and a given seed always
// repeats the same numbers.
#pragma once

#include <cstdint>

// A linear congruential generator with the classic C-runtime constants; Next gives 0..32767.
class RandomSequence {
public:
    static constexpr int kMax = 32767;

    explicit RandomSequence(uint32_t seed) : m_state(seed) {}
    int Next() {
        m_state = m_state * 214013u + 2531011u;
        return int((m_state >> 16) & 0x7FFF);
    }

private:
    uint32_t m_state;
};
