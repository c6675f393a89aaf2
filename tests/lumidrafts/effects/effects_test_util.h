// Small helpers of the effects tests: filled images, pixel reads and writes, channels of a
// pixel, packed pictures for the filters, and a recorder of progress reports.
#pragma once

#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/effects/filters.h"
#include "lumidrafts/effects/progress_listener.h"

#include <mutex>
#include <thread>
#include <tuple>
#include <utility>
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

// A w x h image of one colour.
inline BitmapEx Solid(int w, int h, Gdiplus::ARGB colour) {
    BitmapEx image(w, h);
    Fill(image, colour);
    return image;
}

// A w x h image of FillPattern's gradient.
inline BitmapEx Pattern(int w, int h) {
    BitmapEx image(w, h);
    FillPattern(image.GetGdiplusBitmap(false));
    return image;
}

inline std::vector<uint32_t> PixelsOf(BitmapEx& image) { return Pixels(image.GetGdiplusBitmap(false)); }

inline void Set(BitmapEx& image, int x, int y, uint32_t colour) {
    image.GetGdiplusBitmap(false)->SetPixel(x, y, Gdiplus::Color(colour));
}

// Channels of a packed ARGB pixel.
inline int R(uint32_t p) { return int(p >> 16 & 0xFF); }
inline int G(uint32_t p) { return int(p >> 8 & 0xFF); }
inline int B(uint32_t p) { return int(p & 0xFF); }
inline int A(uint32_t p) { return int(p >> 24); }

// w x h packed pixels of one value, with a filter's view of them.
struct Picture {
    int w, h;
    std::vector<uint32_t> pixels;
    LockedImageBuffer view;
    Picture(int width, int height, uint32_t fill = 0) : w(width), h(height), pixels(size_t(w) * h, fill) {
        view.Init(pixels.data(), w, h, w * 4);
    }
    uint32_t& at(int x, int y) { return pixels[size_t(y) * w + x]; }
};

// Every progress report in order: (image, total, done) and the thread it came on.
struct ProgressRecorder : ProgressListener {
    void OnProgress(void* image, int total, int done) override {
        std::lock_guard<std::mutex> lock(mutex);
        calls.emplace_back(image, total, done);
        threads.push_back(std::this_thread::get_id());
    }
    // (total, done) of every report, for tests that do not look at the image.
    std::vector<std::pair<int, int>> Steps() const {
        std::vector<std::pair<int, int>> steps;
        for (const auto& [image, total, done] : calls) steps.emplace_back(total, done);
        return steps;
    }

    std::mutex mutex;
    std::vector<std::tuple<void*, int, int>> calls;
    std::vector<std::thread::id> threads;
};

}  // namespace effects_test
