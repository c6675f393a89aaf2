// A 32-bit ARGB lock over a whole bitmap that unlocks when it goes out of scope.
#pragma once

#include "lumidrafts/platform/imaging/gdiplus.h"

#include <cstddef>
#include <cstdint>

class PixelLock {
public:
    PixelLock(Gdiplus::Bitmap* bitmap, uint32_t mode) : m_bitmap(bitmap) {
        if (!bitmap) return;
        Gdiplus::Rect r(0, 0, int(bitmap->GetWidth()), int(bitmap->GetHeight()));
        m_ok = bitmap->LockBits(&r, mode, Gdiplus::PixelFormat32bppARGB, &m_data) == Gdiplus::Ok;
    }
    ~PixelLock() {
        if (m_ok) m_bitmap->UnlockBits(&m_data);
    }
    PixelLock(const PixelLock&) = delete;
    PixelLock& operator=(const PixelLock&) = delete;

    bool Ok() const { return m_ok; }
    uint32_t* Row(int y) const {
        return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(m_data.Scan0) + size_t(y) * size_t(m_data.Stride));
    }
    // Pixels from one row to the next.
    size_t RowPixels() const { return size_t(m_data.Stride) / 4; }
    uint8_t* Pixel(int x, int y) const { return reinterpret_cast<uint8_t*>(Row(y) + x); }

private:
    Gdiplus::Bitmap* m_bitmap;
    Gdiplus::BitmapData m_data;
    bool m_ok = false;
};
