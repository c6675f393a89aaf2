// printf-style formatting into strings and small number helpers.
#pragma once

#include "lumidrafts/platform/imaging/gdiplus_types.h"
#include "lumidrafts/platform/win_types.h"

#include <cstdint>
#include <string>

// printf-style formatting into a 2,048-byte buffer, numbers as the "C" locale writes them whatever
// the process locale. Output of 2,048 bytes or more, an encoding error or empty output give the
// empty string. Never pass a text read from a file as the format.
std::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The text when its conversions are the built-in format's: the same number, in the same order,
// each of the same kind and size ("%d" and "%i" alike, "%5.2f" fits "%f"); "%%" is no
// conversion. Otherwise, or when the text holds "%n", "*", positional or unknown conversions,
// the built-in format. Every format that comes from a language table goes through this.
std::string CheckedFormat(const std::string& text, const char* builtIn);

std::string IntToString(int value);  // "%d"
// atoi's reading: leading white space, an optional sign, decimal digits up to the first other
// byte; 0 without digits. Values beyond 32 bits saturate instead of overflowing.
int StringToInt(const char* text);
inline int StringToInt(const std::string& text) { return StringToInt(text.c_str()); }
// "%f" as the "C" locale writes it (six decimals, a point), whatever the process locale.
std::string FloatToString(double value);
// atof as the "C" locale reads it: leading blanks, an optional sign, a stop at the first byte
// that does not fit, 0 when there are no digits; the process locale never changes the result.
double StringToDouble(const char* text);
// A number a user typed, read as StringToDouble reads it but decimal only: text that is no finite
// number ("nan", "inf", hex floats) reads as 0, as any other text without digits; a number beyond
// the double range gives the largest double of its sign, so that the caller's clamp takes its end.
double TypedStringToDouble(const char* text);

// The minimum when below it, else the maximum when above it, else the value.
int ClampInt(int value, int minimum, int maximum);
float ClampFloat(float value, float minimum, float maximum);

// (value * factor + divisor - 1) / divisor in 64 bits, truncated.
int MulDivCeil(int value, int divisor, int factor);
// a * b / c with a 64-bit product, rounded to the nearest integer, halves away from zero; -1 for
// a zero divisor or a result beyond 32 bits.
int MulDiv(int a, int b, int c);

// A COLORREF (red in the low byte) and an alpha (its low 8 bits kept) as ARGB.
Gdiplus::ARGB ColorRefToArgb(COLORREF colour, int alpha);
// RECT edges to x, y, width, height and back; inverted rectangles give negative sizes.
Gdiplus::Rect ToGdiplusRect(const RECT& rect);
RECT FromGdiplusRect(const Gdiplus::Rect& rect);

// 1234567 -> "1,234,567"; negative numbers are printed without separators.
std::string FormatThousands(int32_t n);

// "1,023 Bytes", "1.0 KB", "4.8 MB": one decimal digit, rounded up and capped at 9.
std::string FormatByteSize(int32_t n);
