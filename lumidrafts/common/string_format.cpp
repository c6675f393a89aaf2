#include "lumidrafts/common/string_format.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <locale.h>
#include <stdlib.h>

std::string FormatString(const char* format, ...) {
    if (!format) return std::string();
    // GTK sets the process locale from the environment: numbers are written in the "C" locale
    // for this thread, as every box and file reads them back.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    const locale_t previous = c ? uselocale(c) : locale_t(0);
    char buffer[2048];
    va_list args;
    va_start(args, format);
    int n = vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (c) uselocale(previous);
    if (n <= 0 || n >= static_cast<int>(sizeof buffer)) return std::string();
    return std::string(buffer, static_cast<size_t>(n));
}

namespace {

// The kinds of a format's conversions ("l" + "d" -> "ld"); false for anything not plainly safe.
bool ConversionKinds(const char* format, std::string& kinds) {
    kinds.clear();
    for (const char* p = format; *p; ++p) {
        if (*p != '%') continue;
        ++p;
        if (*p == '%') continue;
        while (*p && strchr("-+ #0'", *p)) ++p;
        while (*p >= '0' && *p <= '9') ++p;
        if (*p == '$' || *p == '*') return false;
        if (*p == '.') {
            ++p;
            while (*p >= '0' && *p <= '9') ++p;
            if (*p == '*' || *p == '$') return false;
        }
        std::string length;
        while (*p && strchr("hlLqjzt", *p)) length += *p++;
        if (length.size() > 2) return false;
        char kind;
        if (!*p) return false;
        if (strchr("di", *p)) kind = 'd';
        else if (strchr("ouxX", *p)) kind = 'u';
        else if (strchr("eEfFgGaA", *p)) kind = 'f';
        else if (strchr("csp", *p)) kind = *p;
        else return false;  // %n writes memory, %m and the rest are not ours
        kinds += length + kind + ',';
    }
    return true;
}

}  // namespace

std::string CheckedFormat(const std::string& text, const char* builtIn) {
    std::string want, got;
    if (!builtIn) return std::string();
    if (text.find('\0') != std::string::npos) return builtIn;
    if (!ConversionKinds(builtIn, want) || !ConversionKinds(text.c_str(), got) || want != got) return builtIn;
    return text;
}

std::string IntToString(int value) { return FormatString("%d", value); }

int StringToInt(const char* text) {
    if (!text) return 0;
    const char* p = text;
    // The "C" locale's white space, whatever the process locale says.
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    int64_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        if (value > int64_t(INT32_MAX) + 1) value = int64_t(INT32_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT32_MAX) value = INT32_MAX;
    return static_cast<int>(value);
}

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

double TypedStringToDouble(const char* text) {
    if (!text) return 0;
    const char* p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    if (*p == '+' || *p == '-') ++p;
    // Decimal digits or a point must begin the number: "inf", "nan" and "0x" forms are no number here.
    if (!((*p >= '0' && *p <= '9') || *p == '.')) return 0;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) return 0;
    const double value = StringToDouble(text);
    if (std::isnan(value)) return 0;
    if (std::isinf(value)) return std::copysign(DBL_MAX, value);
    return value;
}

int ClampInt(int value, int minimum, int maximum) {
    if (value < minimum) return minimum;
    if (value > maximum) return maximum;
    return value;
}

float ClampFloat(float value, float minimum, float maximum) {
    if (value < minimum) return minimum;
    if (value > maximum) return maximum;
    return value;
}

int MulDivCeil(int value, int divisor, int factor) {
    int64_t product = static_cast<int64_t>(value) * factor + divisor - 1;
    return static_cast<int>(product / divisor);
}

int MulDiv(int a, int b, int c) {
    if (c == 0) return -1;
    int64_t p = int64_t(a) * b;
    int64_t d = c < 0 ? -int64_t(c) : int64_t(c);
    int64_t m = p < 0 ? -p : p;                      // |INT32_MIN * INT32_MIN| still fits
    int64_t q = m / d + ((m % d) * 2 >= d ? 1 : 0);  // halves away from zero
    if ((p < 0) != (c < 0)) q = -q;
    if (q > INT32_MAX || q < INT32_MIN) return -1;
    return static_cast<int>(q);
}

Gdiplus::ARGB ColorRefToArgb(COLORREF colour, int alpha) {
    uint32_t r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
    return (static_cast<uint32_t>(alpha & 0xFF) << 24) | (r << 16) | (g << 8) | b;
}

namespace {

// Two's-complement wrap instead of signed overflow for extreme edges.
int32_t WrapAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
int32_t WrapSub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

}  // namespace

Gdiplus::Rect ToGdiplusRect(const RECT& rect) {
    return Gdiplus::Rect(rect.left, rect.top, WrapSub(rect.right, rect.left), WrapSub(rect.bottom, rect.top));
}

RECT FromGdiplusRect(const Gdiplus::Rect& rect) {
    return RECT{rect.X, rect.Y, WrapAdd(rect.X, rect.Width), WrapAdd(rect.Y, rect.Height)};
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
