#include "lumidrafts/common/string_format.h"

#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <locale.h>
#include <stdlib.h>

std::string FormatString(const char* format, ...) {
    if (!format) return std::string();
    char buffer[2048];
    va_list args;
    va_start(args, format);
    int n = vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n <= 0 || n >= static_cast<int>(sizeof buffer)) return std::string();
    return std::string(buffer, static_cast<size_t>(n));
}

std::string IntToString(int value) { return FormatString("%d", value); }

std::string FloatToString(double value) {
    // Wide enough for the largest double in fixed form with six decimals.
    char buffer[400];
    std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    if (r.ec != std::errc()) return std::string();
    return std::string(buffer, r.ptr);
}

double StringToDouble(const char* text) {
    if (!text) return 0;
    // GTK sets the process locale from the environment; numbers in files are always "C".
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    if (!c) return 0;
    return strtod_l(text, nullptr, c);
}

int ClampInt(int value, int minimum, int maximum) {
    if (value < minimum) return minimum;
    if (value > maximum) return maximum;
    return value;
}

int MulDivCeil(int value, int divisor, int factor) {
    int64_t product = static_cast<int64_t>(value) * factor + divisor - 1;
    return static_cast<int>(product / divisor);
}

std::string FormatThousands(int32_t n) {
    if (n < 1000) return IntToString(n);
    return FormatThousands(n / 1000) + FormatString(",%03d", n % 1000);
}

namespace {

std::string FormatScaled(int32_t n, int32_t unit, const char* suffix) {
    int digit = MulDivCeil(n % unit, unit, 10);
    if (digit > 9) digit = 9;
    return FormatThousands(n / unit) + "." + IntToString(digit) + suffix;
}

}  // namespace

std::string FormatByteSize(int32_t n) {
    if (n < 1024) return FormatThousands(n) + " Bytes";
    if (n < 1048576) return FormatScaled(n, 1024, " KB");
    return FormatScaled(n, 1048576, " MB");
}
