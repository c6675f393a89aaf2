// An off-screen drawing surface for flicker-free painting: a memory device context with a
// bitmap, copied to the window in one transfer.
#pragma once

#include "lumidrafts/platform/dc.h"
#include "lumidrafts/platform/wnd.h"

class DoubleBuffer {
public:
    DoubleBuffer() = default;
    virtual ~DoubleBuffer();
    DoubleBuffer(const DoubleBuffer&) = delete;
    DoubleBuffer& operator=(const DoubleBuffer&) = delete;

    // Replaces what it held with a white surface of the size; false (and empty) on failure.
    bool Create(HDC dc, int width, int height);
    // A null window means the desktop.
    bool CreateForWindow(HWND window, int width, int height);
    // Copies the whole buffer to (x, y) of the target; nothing when empty.
    void Flush(HDC target, int x, int y);
    void Release();

    bool IsValid() const { return m_dc.GetSafeHdc() != nullptr && m_bitmap != nullptr; }
    CDC& GetDC() { return m_dc; }
    HDC GetHDC() const { return m_dc.GetSafeHdc(); }
    cairo_t* GetCairo() const { return m_dc.GetCairo(); }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }

private:
    CDC m_dc;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_oldBitmap = nullptr;
    int m_width = 0;
    int m_height = 0;
};
