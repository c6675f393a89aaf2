// Small helpers of the effects tests: filled images and pixel reads.
#pragma once

#include "lumidrafts/effects/bitmap_ex.h"

#include <vector>

namespace effects_test {

inline void Fill(BitmapEx& image, Gdiplus::ARGB colour) {
    Gdiplus::Bitmap* b = image.GetGdiplusBitmap(false);
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x) b->SetPixel(x, y, Gdiplus::Color(colour));
}

// Pixels of a gradient that differ from one another, with full alpha.
inline void FillPattern(Gdiplus::Bitmap* b) {
    Gdiplus::BitmapData d;
    Gdiplus::Rect r(0, 0, int(b->GetWidth()), int(b->GetHeight()));
    b->LockBits(&r, Gdiplus::ImageLockModeWrite, Gdiplus::PixelFormat32bppARGB, &d);
    for (int y = 0; y < r.Height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(d.Scan0) + size_t(y) * d.Stride);
        for (int x = 0; x < r.Width; ++x)
            row[x] =
                0xFF000000u | uint32_t((x * 7) & 255) << 16 | uint32_t((y * 3) & 255) << 8 | uint32_t((x + y) & 255);
    }
    b->UnlockBits(&d);
}

inline std::vector<uint32_t> Pixels(Gdiplus::Bitmap* b) {
    std::vector<uint32_t> out;
    Gdiplus::BitmapData d;
    Gdiplus::Rect r(0, 0, int(b->GetWidth()), int(b->GetHeight()));
    if (b->LockBits(&r, Gdiplus::ImageLockModeRead, Gdiplus::PixelFormat32bppARGB, &d) != Gdiplus::Ok) return out;
    for (int y = 0; y < r.Height; ++y) {
        auto* row = reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(d.Scan0) + size_t(y) * d.Stride);
        out.insert(out.end(), row, row + r.Width);
    }
    b->UnlockBits(&d);
    return out;
}

}  // namespace effects_test
