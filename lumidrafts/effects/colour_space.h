// Colour models of the effects (HSL on a 0-255 scale, YCbCr, HSV in fractions) with their exact
// rounding, and small numeric routines several effects share: histogram clip bounds, a radial
// rank matrix and angle helpers.
#pragma once

#include "lumidrafts/platform/win_types.h"

#include <cstdint>

// 0x00RRGGBB to 0x00HHSSLL; a grey has hue 170.
int RgbToHslPacked(int rgb);
void RgbToHsl(uint8_t red, uint8_t green, uint8_t blue, uint8_t* hue, uint8_t* saturation, uint8_t* lightness);
// 0x00HHSSLL to 0x00RRGGBB.
int HslToRgbPacked(int hsl);
void HslToRgb(uint8_t hue, uint8_t saturation, uint8_t lightness, uint8_t* red, uint8_t* green, uint8_t* blue);
// One channel of HSL to RGB; hue in degrees.
float HueToChannel(float m1, float m2, float hue);

void RgbToYCbCr(uint8_t red, uint8_t green, uint8_t blue, uint8_t* y, uint8_t* cb, uint8_t* cr);
void YCbCrToRgb(uint8_t y, uint8_t cb, uint8_t cr, uint8_t* red, uint8_t* green, uint8_t* blue);

// pixel: the four bytes blue, green, red, alpha; results in 0..1.
void RgbToHsv(const uint8_t* pixel, double* hue, double* saturation, double* value);
int HsvToRgbPacked(double hue, double saturation, double value);

// qsort comparator of three-byte records (blue, green, red) by integer luma.
int CompareByLuma(const void* a, const void* b);

int ClampByte(int value);

// The first level from each end at which the running count exceeds clip; true when high >= low.
bool FindHistogramBounds(const uint32_t* histogram, int64_t clip, int* low, int* high);

// A new n x n matrix (free it with free()) ranking the cells from the corners (0) to the centre;
// null when n is below 2, above kMaxRadialRankSize or the memory is missing.
constexpr int kMaxRadialRankSize = 4096;
uint8_t* MakeRadialRankMatrix(int n);

// Angles in radians in [0, 2 pi), measured about the centre.
int FindAngleSector(const POINT& point, const POINT& centre, const double* boundaries, int count);
double AngularInterpolate(const POINT& point, const POINT& centre, double startAngle, double endAngle,
                          double startValue, double endValue);
// 1 on the line through the centre in the angle's direction, falling to 0 at width away.
double LineFalloff(const POINT& point, const POINT& centre, double angle, double width);
