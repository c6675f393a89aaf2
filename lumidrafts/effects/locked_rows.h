// A locked rectangle of an image's 32-bit ARGB pixels for the tone and colour operations: unlocked
// on every path, rows reached by the lock's stride; and the row-parallel frame of the tables.
#pragma once

#include "lumidrafts/common/system_info.h"
#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/effects/parallel_slices.h"
#include "lumidrafts/effects/row_progress.h"

#include <algorithm>
#include <cstdint>
#include <functional>

class LockedRows {
public:
    // Converts to 32-bit ARGB and locks rect; Ok() is false when any step fails or rect is empty.
    LockedRows(BitmapEx& image, const Gdiplus::Rect& rect, bool write) : m_rect(rect) {
        if (!image.IsValid() || !image.EnsureArgb32() || rect.Width <= 0 || rect.Height <= 0) return;
        m_bitmap = image.GetGdiplusBitmap(false);
        const uint32_t mode =
            write ? Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeWrite : Gdiplus::ImageLockModeRead;
        if (m_bitmap->LockBits(&m_rect, mode, Gdiplus::PixelFormat32bppARGB, &m_data) != Gdiplus::Ok)
            m_bitmap = nullptr;
    }
    ~LockedRows() {
        if (m_bitmap) m_bitmap->UnlockBits(&m_data);
    }
    LockedRows(const LockedRows&) = delete;
    LockedRows& operator=(const LockedRows&) = delete;

    bool Ok() const { return m_bitmap != nullptr; }
    int Width() const { return m_rect.Width; }
    int Height() const { return m_rect.Height; }
    int Stride() const { return m_data.Stride; }
    uint8_t* Scan0() const { return static_cast<uint8_t*>(m_data.Scan0); }
    // Bytes blue, green, red, alpha of each pixel.
    uint8_t* Row(int y) const { return Scan0() + size_t(y) * size_t(m_data.Stride); }

private:
    Gdiplus::Bitmap* m_bitmap = nullptr;
    Gdiplus::Rect m_rect;
    Gdiplus::BitmapData m_data{};
};

// work(first, end) over the rows of rows in RowSliceCount slices (processors 0: the machine's)
// that run at once. The image's progress: (-1, 0); from the calling thread only, whose slice
// stands for all n, (height, n x its rows done) every height / 5n of its rows; then (-1, 1).
inline void ForEachRowSlice(BitmapEx& image, const LockedRows& rows, int processors,
                            const std::function<void(int first, int end)>& work) {
    const int H = rows.Height();
    RowProgress progress(image, Gdiplus::Rect(0, 0, rows.Width(), H));
    const int n = RowSliceCount(H, processors > 0 ? processors : GetProcessorCount());
    const int every = std::max(1, std::max(1, H / 5) / n);
    RunSlices(H, n, [&](int first, int end, bool onCaller) {
        if (!onCaller || !progress.On()) return work(first, end);
        for (int y = first, k = 0; y < end; ++y, ++k) {
            progress.Step(k, every, H, k * n);
            work(y, y + 1);
        }
    });
}
