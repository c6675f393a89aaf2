/*
 * Turns tone curves into 256-entry lookup tables and applies them to a BitmapEx. Curve points
 * arrive as text, or as binary curve data that AcvCurveTexts first rewrites as text;
 * ParseCurveString then runs a spline through them and samples it at every level. Presets and film
 * looks choose a built-in resource and a strength factor and go through ApplyAcv into the same
 * path. The lookup and parsing steps report failure before any pixel is changed. Small tables of
 * sharpen and soft-glow settings close the code.
 */
#include "lumidrafts/effects/tone_curve.h"

#include "lumidrafts/common/resources.h"
#include "lumidrafts/common/string_util.h"
#include "lumidrafts/effects/bitmap_ex.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <map>

// ---- spline ---------------------------------------------------------------------------------------

void SplineInterpolator::AddPoint(double x, double y) {
    // Keeps xs strictly increasing with ys in step. An equal x replaces the output instead of
    // adding a second knot, which would make the spline divide by a zero interval.
    auto at = std::lower_bound(xs.begin(), xs.end(), x);
    const size_t i = size_t(at - xs.begin());
    if (at != xs.end() && *at == x) {
        ys[i] = y;
    } else {
        xs.insert(at, x);
        ys.insert(ys.begin() + std::ptrdiff_t(i), y);
    }
    // A replaced output changes the curve as much as a new point does.
    secondDerivatives.clear();
}

// Solves the equations of a natural cubic spline, whose second derivative is 0 at both ends: a
// forward sweep fills d2 and u, then a backward pass substitutes. It needs at least one point, as
// n - 1 would wrap; Evaluate calls it with two or more.
void SplineInterpolator::ComputeSecondDerivatives() {
    const size_t n = xs.size();
    std::vector<double> d2(n, 0.0), u(n, 0.0);
    for (size_t i = 1; i + 1 < n; ++i) {
        const double sig = (xs[i] - xs[i - 1]) / (xs[i + 1] - xs[i - 1]);
        const double p = sig * d2[i - 1] + 2;
        d2[i] = (sig - 1) / p;
        u[i] = (6 * ((ys[i + 1] - ys[i]) / (xs[i + 1] - xs[i]) - (ys[i] - ys[i - 1]) / (xs[i] - xs[i - 1])) /
                    (xs[i + 1] - xs[i - 1]) -
                sig * u[i - 1]) /
               p;
    }
    d2[n - 1] = 0;
    for (size_t k = n - 1; k-- > 0;) d2[k] = d2[k] * d2[k + 1] + u[k];
    secondDerivatives = std::move(d2);
}

// Fewer than two points act as the identity, and inputs beyond the end points hold the end
// outputs. The derivatives are computed on the first call after AddPoint, so evaluating can modify
// the object.
double SplineInterpolator::Evaluate(double x) {
    const size_t n = xs.size();
    if (n < 2) return x;
    if (secondDerivatives.size() != n) ComputeSecondDerivatives();
    if (x < xs.front()) return ys.front();
    if (x > xs.back()) return ys.back();
    size_t lo = 0, hi = n - 1;
    // The halving keeps xs[lo] <= x <= xs[hi] until the two are neighbours.
    while (hi - lo > 1) {
        const size_t mid = (lo + hi) / 2;
        if (x < xs[mid]) hi = mid;
        else lo = mid;
    }
    const double h = xs[hi] - xs[lo];
    const double a = (xs[hi] - x) / h, b = (x - xs[lo]) / h;
    const double* d2 = secondDerivatives.data();
    // Linear interpolation plus a cubic correction. The correction vanishes where a or b is 1, so
    // the curve passes exactly through its points.
    return a * ys[lo] + b * ys[hi] + ((a * a * a - a) * d2[lo] + (b * b * b - b) * d2[hi]) * h * h / 6;
}

// ---- curve texts ----------------------------------------------------------------------------------

namespace {

// As atoi, without its undefined overflow: out-of-range numbers saturate before the clamp.
int ReadLevel(const std::string& piece) {
    // Text without a leading number reads as 0, -5 becomes 0 and 300 becomes 255.
    const long v = std::strtol(piece.c_str(), nullptr, 10);
    return int(std::clamp<long>(v, 0, 255));
}

uint8_t RoundedLevel(double v) {
    // Written as a negation so that NaN also gives 0 and never reaches the cast.
    if (!(v > 0)) return 0;
    if (v >= 255) return 255;
    return uint8_t(std::round(v));
}

}  // namespace

// Expects pairs of input and output level, such as "0 0 128 160 255 255". The map sorts them, and
// the last pair wins for a repeated input; fewer than two distinct inputs fail. The table is not
// written on failure.
bool ParseCurveString(const std::string& text, uint8_t* table, double strength) {
    std::vector<std::string> pieces;
    SplitString(text, pieces, " \t\r\n");
    if (pieces.size() % 2 != 0) return false;
    std::map<int, int> points;
    for (size_t i = 0; i < pieces.size(); i += 2) points[ReadLevel(pieces[i])] = ReadLevel(pieces[i + 1]);
    if (points.size() < 2) return false;
    SplineInterpolator spline;
    for (const auto& [x, y] : points) spline.AddPoint(x, y);
    for (int i = 0; i < 256; ++i) {
        double v = spline.Evaluate(i);
        // Strength scales the distance from the unchanged level: where the curve maps 100 to 140,
        // strength 0.5 gives 120 and 1.3 gives 152.
        if (strength != 1.0) v = i + strength * (v - i);
        table[i] = RoundedLevel(v);
    }
    return true;
}

bool BitmapEx::ApplyCurveString(const std::string& text, double strength) {
    uint8_t table[256];
    if (!ParseCurveString(text, table, strength)) return false;
    return ApplyTable(table);
}

bool BitmapEx::ApplyCurveStrings(const std::string& master, const std::string& red, const std::string& green,
                                 const std::string& blue, double strength) {
    uint8_t tables[4][256];
    const std::string* texts[4] = {&master, &red, &green, &blue};
    bool present[4];
    // A text that does not parse, such as an empty one, counts as an absent curve and not as an
    // error.
    for (int i = 0; i < 4; ++i) present[i] = ParseCurveString(*texts[i], tables[i], strength);
    if (!present[1] && !present[2] && !present[3]) return present[0] && ApplyTable(tables[0]);
    // The channel curve first, the master after it.
    if (present[0])
        for (int i = 1; i < 4; ++i)
            if (present[i]) ComposeTables(tables[i], tables[0], tables[i]);
    return ApplyChannelTables(present[1] ? tables[1] : nullptr, present[2] ? tables[2] : nullptr,
                              present[3] ? tables[3] : nullptr);
}

// Reads 16-bit words, high byte first: the values 4 and 5, then five curves, each a point count
// followed by its pairs. The fifth is checked but not returned. texts must have room for four
// strings and is written on success only.
bool AcvCurveTexts(const void* data, size_t size, std::string* texts) {
    if (!data || size % 2 != 0 || size <= 43) return false;
    const auto* bytes = static_cast<const uint8_t*>(data);
    const size_t count = size / 2;
    auto word = [bytes](size_t i) { return int(bytes[2 * i] << 8 | bytes[2 * i + 1]); };
    if (word(0) != 4 || word(1) != 5) return false;
    std::string out[4];
    size_t at = 2;
    for (int curve = 0; curve < 5; ++curve) {
        const size_t points = size_t(word(at));
        if (points < 2) return false;
        const size_t next = at + 2 * points + 1;
        // Each of the first four curves must leave at least one word, the count of the next curve,
        // and the fifth must end exactly with the data. This runs before the points are read, so
        // every index stays in range.
        if (curve < 4 ? next >= count : next != count) return false;
        if (curve < 4)
            for (size_t p = 0; p < points; ++p) {
                const size_t w = at + 1 + 2 * p;  // output word, then input word
                // The pair is swapped into the order ParseCurveString expects: stored words 160,
                // 128 become "128 160".
                out[curve] += " " + std::to_string(word(w + 1)) + " " + std::to_string(word(w));
            }
        at = next;
    }
    for (int i = 0; i < 4; ++i) texts[i] = std::move(out[i]);
    return true;
}

bool BitmapEx::ApplyAcv(const void* data, size_t size, double strength) {
    std::string texts[4];
    if (!AcvCurveTexts(data, size, texts)) return false;
    return ApplyCurveStrings(texts[0], texts[1], texts[2], texts[3], strength);
}

// ---- presets --------------------------------------------------------------------------------------

namespace {

struct CurvePreset {
    const char* name;
    const char* resource;
};

// The position in this table is the preset index callers use, so an entry inserted in the middle
// renumbers those after it.
constexpr CurvePreset kCurvePresets[] = {
    {"Bandicoot", "IDR_ACV_BANDICOOT"},
    {"AF1", "IDR_ACV_AF1"},
    {"AF2", "IDR_ACV_AF2"},
    {"AF3", "IDR_ACV_AF3"},
    {"AF4", "IDR_ACV_AF4"},
    {"AF5", "IDR_ACV_AF5"},
    {"AF6", "IDR_ACV_AF6"},
    {"BL1", "IDR_ACV_BL1"},
    {"CP1", "IDR_ACV_CP1"},
    {"CP2", "IDR_ACV_CP2"},
    {"CP3", "IDR_ACV_CP3"},
    {"CP4", "IDR_ACV_CP4"},
    {"CP5", "IDR_ACV_CP5"},
    {"CP6", "IDR_ACV_CP6"},
    {"CP7", "IDR_ACV_CP7"},
    {"CP8", "IDR_ACV_CP8"},
    {"CP9", "IDR_ACV_CP9"},
    {"CT1", "IDR_ACV_CT1"},
    {"CT2", "IDR_ACV_CT2"},
    {"CT3", "IDR_ACV_CT3"},
    {"CT4", "IDR_ACV_CT4"},
    {"CT5", "IDR_ACV_CT5"},
    {"CT6", "IDR_ACV_CT6"},
    {"CT7", "IDR_ACV_CT7"},
    {"DK1", "IDR_ACV_DK1"},
    {"YL1", "IDR_ACV_YL1"},
    {"YL2", "IDR_ACV_YL2"},
    {"YL3", "IDR_ACV_YL3"},
    {"YL4", "IDR_ACV_YL4"},
};

// Film ids 1 to 5.
constexpr const char* kFilmLooks[] = {"IDR_ACV_CROSSPROCESS", "IDR_ACV_VELVIA", "IDR_ACV_PROVIA", "IDR_ACV_PORTRA",
                                      "IDR_ACV_AGFA"};

constexpr int kPresetCount = int(std::size(kCurvePresets));

// Indices outside the table take the nearest end: -3 reads the first entry and 99 the last.
template <typename T, size_t N>
T Entry(const T (&table)[N], int index) {
    return table[std::clamp(index, 0, int(N) - 1)];
}

}  // namespace

// Only -1 means the default, index 1; other values are clamped, so -2 gives 0 and 7 gives 2.
int NormalizeStrengthIndex(int index) {
    if (index == -1) return 1;
    return std::clamp(index, 0, 2);
}

double StrengthFactor(int index) {
    static constexpr double kFactors[3] = {0.5, 1.0, 1.3};
    return kFactors[NormalizeStrengthIndex(index)];
}

int GetCurvePresetCount() { return kPresetCount; }

std::string GetCurvePresetName(int index) {
    if (index < 0 || index >= kPresetCount) return std::string();
    return kCurvePresets[index].name;
}

// The resources are compiled into the program, so a lookup is all a load needs: there is no
// cache to share between threads.
bool LoadAcvResource(const std::string& name, const uint8_t*& data, size_t& size) {
    // The outputs are set on success only, and an empty resource counts as not found.
    const unsigned char* found = nullptr;
    size_t length = 0;
    if (!FindBuiltInResource(name, "ACV", found, length) || length == 0) return false;
    data = found;
    size = length;
    return true;
}

bool GetCurvePresetData(int index, const uint8_t*& data, size_t& size) {
    if (index < 0 || index >= kPresetCount) return false;
    return LoadAcvResource(kCurvePresets[index].resource, data, size);
}

bool FindCurvePresetByName(const std::string& name, const uint8_t*& data, size_t& size) {
    for (int i = 0; i < kPresetCount; ++i)
        if (name == kCurvePresets[i].name) return GetCurvePresetData(i, data, size);
    return false;
}

bool GetFilmLookData(int filmId, const uint8_t*& data, size_t& size) {
    if (filmId < 1 || filmId > int(std::size(kFilmLooks))) return false;
    return LoadAcvResource(kFilmLooks[filmId - 1], data, size);
}

bool BitmapEx::ApplyCurvePreset(int preset, int strengthIndex) {
    if (!IsValid()) return false;
    const uint8_t* data = nullptr;
    size_t size = 0;
    if (!GetCurvePresetData(preset, data, size)) return false;
    return ApplyAcv(data, size, StrengthFactor(strengthIndex));
}

bool BitmapEx::ApplyCurvePresetByName(const std::string& name, int strengthIndex) {
    if (!IsValid()) return false;
    const uint8_t* data = nullptr;
    size_t size = 0;
    if (!FindCurvePresetByName(name, data, size)) return false;
    return ApplyAcv(data, size, StrengthFactor(strengthIndex));
}

// Film ids 1 to 5 apply a built-in curve. Any other id takes the computed look: more contrast in
// red and green, then a saturation cut.
bool BitmapEx::ApplyFilmLook(int strengthIndex, int filmId) {
    if (!IsValid()) return false;
    const int strength = NormalizeStrengthIndex(strengthIndex);
    if (filmId >= 1 && filmId <= int(std::size(kFilmLooks))) {
        const uint8_t* data = nullptr;
        size_t size = 0;
        if (!GetFilmLookData(filmId, data, size)) return false;
        return ApplyAcv(data, size, StrengthFactor(strength));
    }
    static constexpr int kContrast[3] = {15, 30, 40}, kDesaturate[3] = {40, 80, 100};
    const float factor = (100 + kContrast[strength]) / 100.0f;
    uint8_t table[256];
    // Contrast pivots on 128. At strength 1 the factor is 1.3, so level 200 becomes 222 and level
    // 20 would be -12 and is clamped to 0.
    for (int i = 0; i < 256; ++i) table[i] = uint8_t(std::clamp(int(std::round((i - 128) * factor + 128)), 0, 255));
    if (!ApplyChannelTables(table, table, nullptr)) return false;
    return AdjustHsl(0, -kDesaturate[strength], 0, 0, 0);
}

// The curve is applied to the already grey image, at the default strength. If the preset fails,
// the result is false but the image stays grey.
bool BitmapEx::GrayScaleWithDefaultCurve() { return GrayScale() && ApplyCurvePresetByName("Bandicoot", -1); }

// ---- sharpen and soft-glow presets ----------------------------------------------------------------

namespace {

// Radius and amount are read with the same index, so the two tables must stay aligned: index 6
// means radius 1.0 with amount 0.6.
constexpr double kSharpenRadius[13] = {0.2, 0.2, 0.4, 0.6, 0.8, 1.0, 1.0, 1.0, 1.3, 1.6, 2.0, 3.0, 4.0};
constexpr double kSharpenAmount[13] = {0.2, 0.4, 0.4, 0.4, 0.4, 0.4, 0.6, 0.8, 0.8, 0.8, 0.8, 0.8, 0.8};
// Paired by index with the radii below: index 1 is level 50 with radius 6.0.
constexpr int kSoftGlowLevel[3] = {40, 50, 60};
constexpr double kSoftGlowRadius[3] = {3.0, 6.0, 8.0};

}  // namespace

int GetSharpenPresetCount() { return 12; }
double GetSharpenPresetRadius(int index) { return Entry(kSharpenRadius, index); }
double GetSharpenPresetAmount(int index) { return Entry(kSharpenAmount, index); }
int GetSoftGlowPresetLevel(int index) { return Entry(kSoftGlowLevel, index); }
double GetSoftGlowPresetRadius(int index) { return Entry(kSoftGlowRadius, index); }
int GetSoftGlowPresetBright() { return 50; }
