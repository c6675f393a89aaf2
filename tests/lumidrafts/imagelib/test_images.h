// Small pictures made by the tests, and pixel comparisons.
#pragma once

#include "lumidrafts/imagelib/dib_image.h"

#include <algorithm>
#include <cstdlib>

namespace test_images {

inline RGBQUAD Rgb(int r, int g, int b) {
    RGBQUAD q;
    q.rgbRed = BYTE(r), q.rgbGreen = BYTE(g), q.rgbBlue = BYTE(b);
    return q;
}

// A 24-bit picture whose every pixel differs: red follows x, green y, blue both.
inline CDibImage Pattern(int w, int h) {
    CDibImage im;
    im.Create(uint32_t(w), uint32_t(h), 24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            im.SetPixelColor(x, y,
                             Rgb(x * 255 / std::max(w - 1, 1), y * 255 / std::max(h - 1, 1), (x * 7 + y * 13) & 0xFF));
    return im;
}

inline bool Same(RGBQUAD a, RGBQUAD b) {
    return a.rgbRed == b.rgbRed && a.rgbGreen == b.rgbGreen && a.rgbBlue == b.rgbBlue;
}

// Largest channel difference over all pixels; -1 when the sizes differ.
inline int MaxDifference(const CDibImage& a, const CDibImage& b) {
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return -1;
    int worst = 0;
    for (int y = 0; y < int(a.GetHeight()); ++y)
        for (int x = 0; x < int(a.GetWidth()); ++x) {
            RGBQUAD p = a.GetPixelColor(x, y), q = b.GetPixelColor(x, y);
            worst = std::max({worst, std::abs(p.rgbRed - q.rgbRed), std::abs(p.rgbGreen - q.rgbGreen),
                              std::abs(p.rgbBlue - q.rgbBlue)});
        }
    return worst;
}

// Mean channel difference over all pixels; -1 when the sizes differ.
inline double MeanDifference(const CDibImage& a, const CDibImage& b) {
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return -1;
    double sum = 0;
    for (int y = 0; y < int(a.GetHeight()); ++y)
        for (int x = 0; x < int(a.GetWidth()); ++x) {
            RGBQUAD p = a.GetPixelColor(x, y), q = b.GetPixelColor(x, y);
            sum += std::abs(p.rgbRed - q.rgbRed) + std::abs(p.rgbGreen - q.rgbGreen) + std::abs(p.rgbBlue - q.rgbBlue);
        }
    return sum / (3.0 * a.GetWidth() * a.GetHeight());
}

}  // namespace test_images
