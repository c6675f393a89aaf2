/*
 * Pairs a memory device context with a bitmap that Create makes, callers draw on and Flush copies
 * out. Both handles belong to the object, and Release returns it to the empty state from which it
 * can be created again.
 */
#include "lumidrafts/controls/double_buffer.h"

#include "lumidrafts/platform/gdi.h"

DoubleBuffer::~DoubleBuffer() { Release(); }

bool DoubleBuffer::Create(HDC dc, int width, int height) {
    Release();
    if (width < 1 || height < 1) return false;
    if (!m_dc.CreateCompatibleDC(CDC::FromHandle(dc))) return false;
    m_bitmap = CreateCompatibleBitmap(dc, width, height);
    if (m_bitmap == nullptr) {
        // Frees the context already made, so that a failure leaves the buffer empty.
        Release();
        return false;
    }
    m_oldBitmap = m_dc.SelectObject(static_cast<HGDIOBJ>(m_bitmap));
    m_width = width;
    m_height = height;
    RECT all{0, 0, width, height};
    m_dc.FillRect(&all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    return true;
}

bool DoubleBuffer::CreateForWindow(HWND window, int width, int height) {
    Release();
    // The desktop has no pixels here; a memory surface needs no window's context.
    HDC dc = window != nullptr ? ::GetDC(window) : nullptr;
    bool made = Create(dc, width, height);
    // The window's context is needed only while the surface is made, and is given back whether or
    // not that worked.
    if (dc != nullptr) ::ReleaseDC(window, dc);
    return made;
}

void DoubleBuffer::Flush(HDC target, int x, int y) {
    if (!IsValid() || target == nullptr) return;
    BitBlt(target, x, y, m_width, m_height, m_dc.GetSafeHdc(), 0, 0, SRCCOPY);
}

void DoubleBuffer::Release() {
    if (m_dc.GetSafeHdc() != nullptr) {
        // GDI does not delete a bitmap still selected into a context, so the former one goes back
        // before DeleteObject.
        if (m_oldBitmap != nullptr) m_dc.SelectObject(m_oldBitmap);
        m_dc.DeleteDC();
    }
    if (m_bitmap != nullptr) DeleteObject(m_bitmap);
    // Cleared so that a second Release, such as the destructor's, finds nothing to free.
    m_bitmap = nullptr;
    m_oldBitmap = nullptr;
    m_width = m_height = 0;
}
