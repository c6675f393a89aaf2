// A whole-image read-write lock of a BitmapEx in 32-bit ARGB, released when it goes out of scope.
#pragma once

#include "lumidrafts/effects/bitmap_ex.h"

#include <cstdint>

class ArgbLock {
public:
    // Converts the image to 32-bit ARGB first; ok() is false for an empty image or a failed lock.
    explicit ArgbLock(BitmapEx& image) {
        if (!image.IsValid() || !image.EnsureArgb32()) return;
        m_bitmap = image.GetGdiplusBitmap(false);
        Gdiplus::Rect all(0, 0, image.GetWidth(), image.GetHeight());
        if (all.Width <= 0 || all.Height <= 0 ||
            m_bitmap->LockBits(&all, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeWrite,
                               Gdiplus::PixelFormat32bppARGB, &m_data) != Gdiplus::Ok) {
            m_bitmap = nullptr;
            return;
        }
        m_width = all.Width;
        m_height = all.Height;
    }
    ~ArgbLock() {
        if (m_bitmap) m_bitmap->UnlockBits(&m_data);
    }
    ArgbLock(const ArgbLock&) = delete;
    ArgbLock& operator=(const ArgbLock&) = delete;

    bool ok() const { return m_bitmap != nullptr; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    int stride() const { return m_data.Stride; }
    uint8_t* bytes() const { return static_cast<uint8_t*>(m_data.Scan0); }
    uint32_t* row(int y) const { return reinterpret_cast<uint32_t*>(bytes() + size_t(y) * size_t(m_data.Stride)); }

private:
    Gdiplus::Bitmap* m_bitmap = nullptr;
    Gdiplus::BitmapData m_data;
    int m_width = 0, m_height = 0;
};
