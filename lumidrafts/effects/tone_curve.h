// Tone curves: the natural cubic spline through control points, curve texts ("0 0 64 80 255
// 255") turned into 256-entry tables, the built-in ACV curve presets and film looks, and the
// numeric presets of the sharpen and soft-glow tools. The image operations (ApplyCurveString,
// ApplyAcv, ApplyCurvePreset, ApplyFilmLook, ...) are members of BitmapEx, defined in
// tone_curve.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class SplineInterpolator {
public:
    virtual ~SplineInterpolator() = default;
    // Keeps the inputs ascending; an input already present gets the new output.
    void AddPoint(double x, double y);
    // The identity with fewer than two points; flat beyond the first and last inputs.
    double Evaluate(double x);

private:
    void ComputeSecondDerivatives();

    std::vector<double> xs, ys;
    std::vector<double> secondDerivatives;  // empty until the first evaluation after a change
};

// Control points "input output ..." (0..255 each) to a table; strength scales every entry's
// distance from the identity. False for an odd count or fewer than two distinct inputs.
bool ParseCurveString(const std::string& text, uint8_t* table, double strength);

// The master, red, green and blue curves of ACV curve data as curve texts; false (texts
// untouched) unless the data holds version 4 and exactly five curves of at least two points.
bool AcvCurveTexts(const void* data, size_t size, std::string* texts);

// The strength factor of a preset strength index: -1 and 1 give 1.0, 0 gives 0.5, 2 gives 1.3;
// other indices count as 0 below and 2 above.
int NormalizeStrengthIndex(int index);
double StrengthFactor(int index);

int GetCurvePresetCount();
// The preset's display name; empty for an index outside the table.
std::string GetCurvePresetName(int index);
// The built-in resource of type ACV of that name.
bool LoadAcvResource(const std::string& name, const uint8_t*& data, size_t& size);
bool GetCurvePresetData(int index, const uint8_t*& data, size_t& size);
// Exact, case-sensitive comparison with the display names.
bool FindCurvePresetByName(const std::string& name, const uint8_t*& data, size_t& size);
// The curve data of film ids 1 to 5.
bool GetFilmLookData(int filmId, const uint8_t*& data, size_t& size);

// Entries 0 to 11 are offered; a direct index reaches entry 12. Out-of-range indices take the
// nearest entry.
int GetSharpenPresetCount();
double GetSharpenPresetRadius(int index);
double GetSharpenPresetAmount(int index);
int GetSoftGlowPresetLevel(int index);
double GetSoftGlowPresetRadius(int index);
int GetSoftGlowPresetBright();
