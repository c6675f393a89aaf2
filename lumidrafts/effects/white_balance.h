// The grey-point white balance: the colour temperature of a picked grey and the tone engine that
// makes it neutral, with the black-body table both read.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// Rows for 2000 K to 7000 K in 10 K steps: relative red, green and blue response of a light of
// that temperature, the largest component 1 (temperature_table.cpp, generated).
constexpr int kTemperatureTableSize = 501;
extern const float kTemperatureTable[kTemperatureTableSize][3];

// The temperature in kelvin that makes the colour neutral and the green factor that goes with
// it. A zero channel counts as 1.
void TemperatureFromColour(int red, int green, int blue, double* kelvin, double* greenFactor);

struct WhiteBalanceSettings {
    bool clipToRange = true;
    bool recoverHighlights = false;
    bool keepRecoverable = false;
    double saturationKeep = 1.0;
    double temperature = 4.75;  // thousands of kelvin
    double power = 1.0;
    double blackLevel = 0;
    double exposure = 0;
    double shadowDamping = 0.5;
    double tint = 1.2;
    int32_t blackIndex = 0, whiteIndex = 0;
    int32_t tableSize = 256;
    std::vector<float> gain = std::vector<float>(65536);
    float multipliers[3] = {1.0f, 1.0f, 1.0f};  // red, green, blue
};

class WhiteBalanceEngine {
public:
    void Create(bool sixteenBit);
    // Pixels of four components (blue, green, red, alpha), bytes or 16-bit words, rows stride
    // bytes apart (0: packed); alpha stays. False when the engine was not created.
    bool Run(void* pixels, int width, int height, bool sixteenBit, double blackLevel, double exposure,
             double temperature, double tint, double shadowDamping, double power, double saturationKeep,
             int stride = 0);
    void Destroy() { m_settings.reset(); }
    WhiteBalanceSettings* GetSettings() { return m_settings.get(); }

private:
    void ComputeMultipliers();
    void ComputeGain();
    int MapChannel(int c, int m) const;

    std::unique_ptr<WhiteBalanceSettings> m_settings;
};
