/*
 * Stores equally sized pictures as cairo surfaces and paints them by index. Both Add forms and
 * Replace go through Cut, which copies part of a bitmap into a new surface with transparency
 * already worked out, so drawing needs no mask. The list owns the surfaces and destroys them when
 * images are replaced, removed or cut off by a smaller count. Its handle is its own address,
 * checked against the set of live lists. Create must succeed before images can be added.
 */
#include "lumidrafts/platform/image_list.h"

#include <algorithm>
#include <unordered_set>

namespace {

// Far beyond any list of icons or glyphs, so that a wrong count cannot take all memory.
constexpr UINT kMaxImages = 1u << 20;

std::unordered_set<const CImageList*>& liveLists() {
    // The set is complete before the first list's constructor ends, so it also outlives lists that
    // are static objects, whose destructors still erase from it.
    static std::unordered_set<const CImageList*> lists;
    return lists;
}

COLORREF pixelOf(HBITMAP bitmap, int x, int y) {
    const uint8_t* p = bitmap->Row(y) + x * 4;
    // The bytes lie in memory as blue, green, red, hence the reversed order.
    return RGB(p[2], p[1], p[0]);
}

}  // namespace

CImageList::CImageList() { liveLists().insert(this); }

CImageList::~CImageList() {
    DeleteImageList();
    liveLists().erase(this);
}

HIMAGELIST CImageList::GetSafeHandle() const {
    return m_made ? reinterpret_cast<HIMAGELIST>(const_cast<CImageList*>(this)) : nullptr;
}

CImageList* CImageList::FromHandle(HIMAGELIST handle) {
    auto* list = reinterpret_cast<CImageList*>(handle);
    // The address is looked up before it is dereferenced, so a handle whose list is gone gives
    // null without touching its memory.
    return handle != nullptr && liveLists().count(list) != 0 && list->m_made ? list : nullptr;
}

BOOL CImageList::Create(int cx, int cy, UINT flags, int, int) {
    if (m_made || cx <= 0 || cy <= 0 || cx > 4096 || cy > 4096) return FALSE;
    m_size = CSize(cx, cy);
    m_flags = flags;
    m_made = true;
    return TRUE;
}

BOOL CImageList::DeleteImageList() {
    if (!m_made) return FALSE;
    // This must run while m_made is still true; SetImageCount refuses otherwise and the surfaces
    // would leak.
    SetImageCount(0);
    m_made = false;
    return TRUE;
}

BOOL CImageList::SetImageCount(UINT count) {
    if (!m_made || count > kMaxImages) return FALSE;
    for (size_t i = count; i < m_images.size(); ++i)
        if (m_images[i] != nullptr) cairo_surface_destroy(m_images[i]);
    m_images.resize(count, nullptr);
    return TRUE;
}

cairo_surface_t* CImageList::Cut(HBITMAP bitmap, HBITMAP mask, int x, bool keyed, COLORREF key) const {
    // Without transparency a 24-bit list keeps opaque pixels; transparent ones need alpha.
    bool alpha = keyed || mask != nullptr;
    // Flushing completes pending cairo drawing before the pixels are read directly from memory.
    if (bitmap->surface != nullptr) cairo_surface_flush(bitmap->surface);
    if (mask != nullptr && mask->surface != nullptr) cairo_surface_flush(mask->surface);
    cairo_surface_t* image =
        cairo_image_surface_create(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, m_size.cx, m_size.cy);
    cairo_surface_flush(image);
    uint8_t* data = cairo_image_surface_get_data(image);
    int stride = cairo_image_surface_get_stride(image);
    for (int y = 0; y < m_size.cy; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        for (int c = 0; c < m_size.cx; ++c) {
            int sx = x + c;
            // Places beyond the bitmap's edge become 0, which is transparent with alpha and black
            // without.
            if (sx >= bitmap->width || y >= bitmap->height) {
                row[c] = 0;
                continue;
            }
            COLORREF colour = pixelOf(bitmap, sx, y);
            bool clear = keyed && colour == key;
            // Where the mask covers the pixel, it alone decides, and any colour but black means
            // transparent.
            if (mask != nullptr && sx < mask->width && y < mask->height) clear = pixelOf(mask, sx, y) != RGB(0, 0, 0);
            // ARGB32 holds premultiplied colours, but alpha here is only 0 or 255, so no scaling
            // is needed: RGB(255, 128, 0) becomes 0xFFFF8000.
            row[c] = clear ? 0u
                           : 0xFF000000u | (static_cast<uint32_t>(GetRValue(colour)) << 16) |
                                 (static_cast<uint32_t>(GetGValue(colour)) << 8) | GetBValue(colour);
        }
    }
    cairo_surface_mark_dirty(image);
    return image;
}

int CImageList::Add(CBitmap* bitmap, CBitmap* mask) {
    if (!m_made || bitmap == nullptr || bitmap->GetHandle() == nullptr) return -1;
    HBITMAP b = bitmap->GetHandle();
    HBITMAP m = (m_flags & ILC_MASK) && mask != nullptr ? mask->GetHandle() : nullptr;
    // A 70 pixel bitmap in a list 16 wide gives 4 images and the last 6 columns are left out. One
    // narrower than 16 still gives one image.
    int pieces = std::max(1, b->width / m_size.cx);
    if (m_images.size() + static_cast<size_t>(pieces) > kMaxImages) return -1;
    int first = GetImageCount();
    for (int i = 0; i < pieces; ++i) m_images.push_back(Cut(b, m, i * m_size.cx, false, 0));
    return first;
}

int CImageList::Add(CBitmap* bitmap, COLORREF maskColour) {
    if (!m_made || bitmap == nullptr || bitmap->GetHandle() == nullptr) return -1;
    HBITMAP b = bitmap->GetHandle();
    int pieces = std::max(1, b->width / m_size.cx);
    if (m_images.size() + static_cast<size_t>(pieces) > kMaxImages) return -1;
    int first = GetImageCount();
    bool keyed = (m_flags & ILC_MASK) != 0;
    for (int i = 0; i < pieces; ++i) m_images.push_back(Cut(b, nullptr, i * m_size.cx, keyed, maskColour));
    return first;
}

BOOL CImageList::Replace(int index, CBitmap* bitmap, CBitmap* mask) {
    if (!m_made || index < 0 || index >= GetImageCount() || bitmap == nullptr || bitmap->GetHandle() == nullptr)
        return FALSE;
    HBITMAP m = (m_flags & ILC_MASK) && mask != nullptr ? mask->GetHandle() : nullptr;
    cairo_surface_t*& slot = m_images[static_cast<size_t>(index)];
    if (slot != nullptr) cairo_surface_destroy(slot);
    slot = Cut(bitmap->GetHandle(), m, 0, false, 0);
    return TRUE;
}

BOOL CImageList::Remove(int index) {
    if (!m_made) return FALSE;
    if (index == -1) return SetImageCount(0);
    if (index < 0 || index >= GetImageCount()) return FALSE;
    if (m_images[static_cast<size_t>(index)] != nullptr) cairo_surface_destroy(m_images[static_cast<size_t>(index)]);
    // Later images move down by one, so indices above the removed one change.
    m_images.erase(m_images.begin() + index);
    return TRUE;
}

cairo_surface_t* CImageList::GetSurface(int index) const {
    if (index < 0 || index >= GetImageCount()) return nullptr;
    return m_images[static_cast<size_t>(index)];
}

BOOL CImageList::Draw(CDC* dc, int index, POINT point, UINT style) const {
    cairo_surface_t* image = GetSurface(index);
    // GetSurface gives null both for a bad index and for a blank image, so the range is tested
    // again to tell failure from success.
    if (dc == nullptr || dc->GetCairo() == nullptr || index < 0 || index >= GetImageCount()) return FALSE;
    if (image == nullptr) return TRUE;  // a blank image draws nothing
    cairo_t* cr = dc->GetCairo();
    cairo_save(cr);
    cairo_set_source_surface(cr, image, point.x, point.y);
    cairo_rectangle(cr, point.x, point.y, m_size.cx, m_size.cy);
    cairo_fill(cr);
    if (style & ILD_SELECTED) {
        // The selection colour over the picture's own pixels, as a selected icon shows.
        cairo_set_source_rgba(cr, 0.0, 0.47, 0.84, 0.45);
        cairo_mask_surface(cr, image, point.x, point.y);
    }
    cairo_restore(cr);
    return TRUE;
}
