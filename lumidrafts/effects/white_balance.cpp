#include "lumidrafts/effects/white_balance.h"

#include <algorithm>
#include <cmath>

void TemperatureFromColour(int red, int green, int blue, double* kelvin, double* greenFactor) {
    const double r = std::max(red, 1), g = std::max(green, 1), b = std::max(blue, 1);
    const double ratio = r / b;
    int low = 0, high = kTemperatureTableSize, probe = kTemperatureTableSize / 2;
    for (;;) {
        const float* e = kTemperatureTable[probe];
        // A smaller red-to-blue ratio than the entry's means a higher temperature.
        if (ratio < double(e[0]) / e[2]) low = probe;
        else high = probe;
        probe = (low + high) / 2;
        if (high - low <= 1) break;
    }
    const float* e = kTemperatureTable[probe];
    *kelvin = 2000.0 + 10.0 * probe;
    *greenFactor = (double(e[1]) / e[0]) / (g / r);
}

void WhiteBalanceEngine::Create(bool sixteenBit) {
    m_settings = std::make_unique<WhiteBalanceSettings>();
    m_settings->tableSize = sixteenBit ? 65536 : 256;
}

void WhiteBalanceEngine::ComputeMultipliers() {
    WhiteBalanceSettings& s = *m_settings;
    if (s.temperature > 7.0) s.temperature = 7.0;
    // Below 2000 K lies outside the table: its first row stands for it.
    const int k = std::clamp(int(s.temperature * 100 - 200), 0, kTemperatureTableSize - 1);
    const float* e = kTemperatureTable[k];
    float m[3] = {1.0f / e[0], float((1.0 / e[1]) * s.tint), 1.0f / e[2]};
    const float smallest = std::min({m[0], m[1], m[2]});
    for (int i = 0; i < 3; ++i) s.multipliers[i] = m[i] / smallest;
}

void WhiteBalanceEngine::ComputeGain() {
    WhiteBalanceSettings& s = *m_settings;
    const int size = s.tableSize;
    s.blackIndex = int(s.blackLevel * size);
    s.whiteIndex = int(size / (std::pow(2.0, s.exposure) * s.multipliers[1]));
    if (s.whiteIndex - s.blackIndex < 1) s.whiteIndex = s.blackIndex + 1;
    const int black = s.blackIndex, white = s.whiteIndex;
    s.gain[0] = 0;
    for (int i = 1; i < size; ++i) {
        const float x = float(i - black) / float(white - black);
        const double e = i < black ? 0.0 : std::pow(double(x), s.power) * (size - 1);
        s.gain[size_t(i)] = float(e * (1 - std::exp(-double(x) * x / 0.002) * s.shadowDamping) / i);
    }
}

int WhiteBalanceEngine::MapChannel(int c, int m) const {
    const WhiteBalanceSettings& s = *m_settings;
    if (s.clipToRange) c = std::min(c, s.tableSize);
    if (s.recoverHighlights && m > s.blackIndex && m > s.whiteIndex) {
        if (!(s.keepRecoverable && s.whiteIndex >= c)) c = 0;
    }
    // Unclipped channels can exceed the table: the last gain stands for them.
    const float gain = s.gain[size_t(std::clamp(m, 0, s.tableSize - 1))];
    const int v = int((m - (m - c) * s.saturationKeep) * gain);
    return std::clamp(v, 0, s.tableSize - 1);
}

namespace {

template <typename T>
void MapPixels(T* row, int width, const float* mul, bool clip, int size, const auto& map) {
    for (int x = 0; x < width; ++x, row += 4) {
        // Memory order blue, green, red.
        const int r = int(mul[0] * row[2]), g = int(mul[1] * row[1]), b = int(mul[2] * row[0]);
        int m = std::max({r, g, b});
        if (clip) m = std::min(m, size - 1);
        row[2] = T(map(r, m));
        row[1] = T(map(g, m));
        row[0] = T(map(b, m));
    }
}

}  // namespace

bool WhiteBalanceEngine::Run(void* pixels, int width, int height, bool sixteenBit, double blackLevel, double exposure,
                             double temperature, double tint, double shadowDamping, double power, double saturationKeep,
                             int stride) {
    if (!m_settings || !pixels || width <= 0 || height <= 0) return false;
    WhiteBalanceSettings& s = *m_settings;
    s.blackLevel = blackLevel;
    s.exposure = exposure;
    s.temperature = temperature;
    s.tint = tint;
    s.shadowDamping = shadowDamping;
    s.power = power;
    s.saturationKeep = saturationKeep;
    s.tableSize = sixteenBit ? 65536 : 256;
    ComputeMultipliers();
    s.multipliers[0] = s.multipliers[2] = 1.0f;
    if (s.clipToRange) s.multipliers[1] = 1.0f;
    ComputeGain();
    ComputeMultipliers();
    const size_t rowBytes = stride > 0 ? size_t(stride) : size_t(width) * 4 * (sixteenBit ? 2 : 1);
    auto map = [this](int c, int m) { return MapChannel(c, m); };
    for (int y = 0; y < height; ++y) {
        uint8_t* row = static_cast<uint8_t*>(pixels) + size_t(y) * rowBytes;
        if (sixteenBit)
            MapPixels(reinterpret_cast<uint16_t*>(row), width, s.multipliers, s.clipToRange, s.tableSize, map);
        else MapPixels(row, width, s.multipliers, s.clipToRange, s.tableSize, map);
    }
    return true;
}
