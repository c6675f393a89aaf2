// printf-style formatting into strings and small number helpers.
#pragma once

#include <cstdint>
#include <string>

// printf-style formatting into a 2,048-byte buffer. Output of 2,048 bytes or more, an encoding
// error or empty output give the empty string. Never pass a text read from a file as the format.
std::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));

std::string IntToString(int value);       // "%d"
std::string FloatToString(double value);  // "%f": six decimals

// The minimum when below it, else the maximum when above it, else the value.
int ClampInt(int value, int minimum, int maximum);

// (value * factor + divisor - 1) / divisor in 64 bits, truncated.
int MulDivCeil(int value, int divisor, int factor);

// 1234567 -> "1,234,567"; negative numbers are printed without separators.
std::string FormatThousands(int32_t n);

// "1,023 Bytes", "1.0 KB", "4.8 MB": one decimal digit, rounded up and capped at 9.
std::string FormatByteSize(int32_t n);
