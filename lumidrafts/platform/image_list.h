// The image list: pictures of one size kept by index, filled from GDI bitmaps and drawn by the
// list view and the tree.
#pragma once

#include "lumidrafts/platform/dc.h"

#include <cairo.h>

#include <vector>

struct _IMAGELIST;
typedef _IMAGELIST* HIMAGELIST;

// Colour depth and mask of Create.
enum : UINT {
    ILC_MASK = 0x1,
    ILC_COLOR = 0x0,
    ILC_COLOR4 = 0x4,
    ILC_COLOR8 = 0x8,
    ILC_COLOR16 = 0x10,
    ILC_COLOR24 = 0x18,
    ILC_COLOR32 = 0x20,
};
// Draw styles.
enum : UINT { ILD_NORMAL = 0x0, ILD_TRANSPARENT = 0x1, ILD_SELECTED = 0x4 };

class CImageList {
public:
    CImageList();
    ~CImageList();
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;

    // Images of cx by cy pixels; the count starts at 0 whatever the initial size. False for
    // a size that is not positive or a list made already.
    BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
    BOOL DeleteImageList();
    HIMAGELIST GetSafeHandle() const;
    operator HIMAGELIST() const { return GetSafeHandle(); }
    // The live list of a handle; null for a stale or unknown one.
    static CImageList* FromHandle(HIMAGELIST handle);

    int GetImageCount() const { return static_cast<int>(m_images.size()); }
    // New images are blank until put; images beyond the count go.
    BOOL SetImageCount(UINT count);
    // Appends the bitmap cut into images of the list's width, left to right; gives the index of
    // the first, or -1. With ILC_MASK, the mask's white pixels are left transparent.
    int Add(CBitmap* bitmap, CBitmap* mask);
    // As Add, the pixels of the key colour transparent.
    int Add(CBitmap* bitmap, COLORREF maskColour);
    // Puts the bitmap's top-left cx by cy pixels at an index below the count.
    BOOL Replace(int index, CBitmap* bitmap, CBitmap* mask);
    BOOL Remove(int index);
    CSize GetImageSize() const { return m_size; }
    // Paints image index with its top-left corner at the point; a selected image is shaded.
    BOOL Draw(CDC* dc, int index, POINT point, UINT style) const;
    // The surface of an image; null for a blank image or a bad index.
    cairo_surface_t* GetSurface(int index) const;

private:
    cairo_surface_t* Cut(HBITMAP bitmap, HBITMAP mask, int x, bool keyed, COLORREF key) const;
    CSize m_size;
    UINT m_flags = 0;
    bool m_made = false;
    std::vector<cairo_surface_t*> m_images;
};
