/*
 * Manages the lifetime of one heap bitmap per object and everything that replaces it: copying,
 * moving, loading, converting, turning and attaching. Loaders empty the object first, so a failed
 * load leaves no picture, while the steps that build a new bitmap beside the old one swap it in
 * through Install after their checks. The effect area is held in pixels of the current bitmap, so
 * changes of size or orientation switch it off. Pixel work locks the bits, and tone tables run
 * over slices of rows. Clipboard and device output pass through GDI handles whose ownership is
 * settled at each step.
 */
#include "lumidrafts/effects/bitmap_ex.h"

#include "lumidrafts/common/image_metadata.h"
#include "lumidrafts/common/resources.h"
#include "lumidrafts/effects/draw_helpers.h"
#include "lumidrafts/effects/image_io.h"
#include "lumidrafts/effects/locked_rows.h"
#include "lumidrafts/imagelib/dib_image.h"
#include "lumidrafts/platform/clipboard.h"
#include "lumidrafts/platform/wnd.h"

#include <algorithm>
#include <cstring>

using namespace Gdiplus;

namespace {

// Decoded outside data within the pixel cap; the bitmap is deleted otherwise.
Bitmap* WithinCap(Bitmap* bitmap) {
    // The product is taken in 64 bits because 65536 x 65536 would wrap to 0 in 32 bits and slip
    // under the cap. A zero side marks a decode that gave no picture.
    if (bitmap && (bitmap->GetWidth() == 0 || bitmap->GetHeight() == 0 ||
                   uint64_t(bitmap->GetWidth()) * bitmap->GetHeight() > kMaxLoadPixels)) {
        delete bitmap;
        return nullptr;
    }
    return bitmap;
}

}  // namespace

// ---- construction and lifetime -----------------------------------------------------------------

BitmapEx::BitmapEx(int width, int height) { Create(width, height, PixelFormat32bppARGB); }

// The pixels are cloned in the source's own format, so nothing is converted. The listener is a
// borrowed pointer that both objects then share; neither deletes it.
BitmapEx::BitmapEx(const BitmapEx& other)
    : m_areaSet(other.m_areaSet), m_area(other.m_area), m_progressListener(other.m_progressListener) {
    if (other.m_bitmap) {
        PixelFormat format = other.m_bitmap->GetPixelFormat();
        m_bitmap = other.m_bitmap->Clone(0, 0, int32_t(other.m_bitmap->GetWidth()),
                                         int32_t(other.m_bitmap->GetHeight()), format);
    }
}

BitmapEx& BitmapEx::operator=(const BitmapEx& other) {
    // Without this check the delete below would destroy the very bitmap that is to be cloned.
    if (this == &other) return *this;
    delete m_bitmap;
    m_bitmap = nullptr;
    if (other.m_bitmap) {
        PixelFormat format = other.m_bitmap->GetPixelFormat();
        m_bitmap = other.m_bitmap->Clone(0, 0, int32_t(other.m_bitmap->GetWidth()),
                                         int32_t(other.m_bitmap->GetHeight()), format);
    }
    m_areaSet = other.m_areaSet;
    m_area = other.m_area;
    m_progressListener = other.m_progressListener;
    return *this;
}

BitmapEx::~BitmapEx() { delete m_bitmap; }

void BitmapEx::Clear() {
    delete m_bitmap;
    m_bitmap = nullptr;
    // m_area keeps its old numbers; GetArea ignores them while the flag is off.
    m_areaSet = false;
    m_progressListener = nullptr;
}

// Moves the bitmap over without copying pixels. The return value is the emptied source, not this
// object.
BitmapEx& BitmapEx::TakeFrom(BitmapEx& source) {
    if (&source == this) return source;
    delete m_bitmap;
    m_bitmap = source.m_bitmap;
    m_areaSet = source.m_areaSet;
    m_area = source.m_area;
    m_progressListener = source.m_progressListener;
    source.m_bitmap = nullptr;
    source.m_areaSet = false;
    source.m_progressListener = nullptr;
    return source;
}

// Takes ownership of the bitmap; null empties the object. The area flag is left to the callers:
// Create and Attach clear it, EnsureArgb32 keeps it because the size does not change.
void BitmapEx::Install(Bitmap* bitmap) {
    if (bitmap != m_bitmap) delete m_bitmap;
    m_bitmap = bitmap;
}

bool BitmapEx::Create(int width, int height, PixelFormat format) {
    auto* bitmap = new (std::nothrow) Bitmap(width, height, format);
    // The old picture and area are still in place on this path.
    if (!bitmap) return false;
    Install(bitmap);
    m_areaSet = false;
    return true;
}

// ---- accessors ---------------------------------------------------------------------------------

bool BitmapEx::IsValid() const { return m_bitmap && m_bitmap->GetWidth() != 0 && m_bitmap->GetHeight() != 0; }
int BitmapEx::GetWidth() const { return m_bitmap ? int(m_bitmap->GetWidth()) : 0; }
int BitmapEx::GetHeight() const { return m_bitmap ? int(m_bitmap->GetHeight()) : 0; }

// The object keeps ownership of the result, and the pointer dangles once another bitmap is
// installed, for example by EnsureArgb32 converting the format.
Bitmap* BitmapEx::GetGdiplusBitmap(bool create) {
    if (!m_bitmap && create) m_bitmap = new Bitmap("");
    return m_bitmap;
}

// The caller owns the handle and must release it with DeleteObject, as RotateByAngle does.
HBITMAP BitmapEx::CreateHBITMAP() const {
    if (!IsValid()) return nullptr;
    HBITMAP handle = nullptr;
    if (m_bitmap->GetHBITMAP(Color(0xFFFFFFFF), &handle) != Ok) return nullptr;
    return handle;
}

Rect BitmapEx::GetBounds() const { return Rect(0, 0, GetWidth(), GetHeight()); }

void BitmapEx::SetArea(const RECT& r) {
    m_areaSet = true;
    m_area = r;
    // With no bitmap there are no bounds to clip to, so the rectangle stays exactly as given.
    if (!m_bitmap) return;
    // Corners may come in either order. On a 100 x 80 image, left 120, top 10, right 30, bottom 50
    // is sorted to 30, 10, 120, 50 and clipped to 30, 10, 100, 50, which GetArea returns as a 70 x
    // 40 rectangle.
    RECT n{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right), std::max(r.top, r.bottom)};
    n.left = std::max(n.left, 0);
    n.top = std::max(n.top, 0);
    n.right = std::min(n.right, GetWidth());
    n.bottom = std::min(n.bottom, GetHeight());
    // An area that misses the image becomes all zeros with the flag still set, so GetArea then
    // gives an empty rectangle rather than the whole image.
    if (n.right <= n.left || n.bottom <= n.top) n = RECT{};
    m_area = n;
}

Rect BitmapEx::GetArea() const {
    if (!m_areaSet) return GetBounds();
    return Rect(m_area.left, m_area.top, m_area.right - m_area.left, m_area.bottom - m_area.top);
}

// Finds the smallest rectangle holding every pixel whose alpha is not zero; faint pixels count
// too. Other pixel formats and a failed lock give the full bounds, a fully transparent image an
// empty rectangle.
Rect BitmapEx::GetOpaqueBounds() {
    if (!IsValid()) return Rect();
    if (m_bitmap->GetPixelFormat() != PixelFormat32bppARGB) return GetBounds();
    const int w = GetWidth(), h = GetHeight();
    BitmapData data;
    Rect all(0, 0, w, h);
    if (m_bitmap->LockBits(&all, ImageLockModeRead, PixelFormat32bppARGB, &data) != Ok) return GetBounds();
    const auto* base = static_cast<const uint8_t*>(data.Scan0);
    // Pixels lie in memory as blue, green, red, alpha, hence the offset of 3.
    auto alpha = [&](int x, int y) { return base[size_t(y) * data.Stride + size_t(x) * 4 + 3]; };
    int left = w, right = -1;
    for (int y = 0; y < h; ++y) {
        // Each row is searched only as far as it could still improve the bound: after a hit at x =
        // 5, later rows test 0 to 4.
        for (int x = 0; x < left; ++x)
            if (alpha(x, y)) {
                left = x;
                break;
            }
        for (int x = w - 1; x > right; --x)
            if (alpha(x, y)) {
                right = x;
                break;
            }
    }
    int top = h, bottom = -1;
    // One visible pixel is enough to make right >= left; with none, left is still w and right -1.
    // The column scan can then skip everything outside left..right.
    if (right >= left) {
        for (int x = left; x <= right; ++x) {
            for (int y = 0; y < top; ++y)
                if (alpha(x, y)) {
                    top = y;
                    break;
                }
            for (int y = h - 1; y > bottom; --y)
                if (alpha(x, y)) {
                    bottom = y;
                    break;
                }
        }
    }
    m_bitmap->UnlockBits(&data);
    if (left == w) return Rect();
    // Both ends are inclusive, hence the +1: left 2 and right 5 make a width of 4.
    return Rect(left, top, right - left + 1, bottom - top + 1);
}

uint32_t BitmapEx::GetPixelRgb(int x, int y) const {
    Color c;
    // A failed read gives white here but opaque black in GetPixelArgb, so callers cannot tell it
    // from a real pixel of that colour.
    if (!m_bitmap || m_bitmap->GetPixel(x, y, &c) != Ok) return 0x00FFFFFF;
    return c.GetValue() & 0x00FFFFFF;
}

uint32_t BitmapEx::GetPixelArgb(int x, int y) const {
    Color c;
    if (!m_bitmap || m_bitmap->GetPixel(x, y, &c) != Ok) return 0xFF000000;
    return c.GetValue();
}

int BitmapEx::DrawRounded(Graphics* graphics, int x, int y, int radiusX, int radiusY) {
    if (!m_bitmap || !graphics) return 0;
    int w = GetWidth(), h = GetHeight();
    // Radii stop at half a side: on a 100 x 60 image, radii of 80 and 80 become 50 and 30.
    FillRoundRectWithImage(graphics, m_bitmap, Rect(x, y, w, h), std::clamp(radiusX, 0, w / 2),
                           std::clamp(radiusY, 0, h / 2));
    return 1;
}

bool BitmapEx::Save(const std::string& path, bool backup, int jpegQuality, PropertyItemList* items) {
    return SaveImageFile(m_bitmap, path, backup, jpegQuality, items, nullptr);
}

// ---- geometry ----------------------------------------------------------------------------------

bool BitmapEx::RotateFlip(RotateFlipType type) {
    if (!m_bitmap) return false;
    m_bitmap->RotateFlip(type);
    // The old area would now cover different content, and after a quarter turn the width and
    // height have changed places.
    m_areaSet = false;
    return true;
}

// The turn constants count clockwise, so 270 degrees is a quarter turn to the left.
bool BitmapEx::RotateLeft() { return RotateFlip(Rotate270FlipNone); }
bool BitmapEx::RotateRight() { return RotateFlip(Rotate90FlipNone); }
bool BitmapEx::Rotate180() { return RotateFlip(Rotate180FlipNone); }
bool BitmapEx::Mirror() { return RotateFlip(RotateNoneFlipX); }
// A half turn followed by a left-right mirror equals a plain top-bottom flip.
bool BitmapEx::Flip() { return RotateFlip(Rotate180FlipX); }

bool BitmapEx::RotateByAngle(float angle, int interpolation, int overflow, const RGBQUAD* fillColor,
                             bool optimizeRightAngles, bool keepSize) {
    // The detour through a GDI bitmap lays the picture over white, so transparency is lost before
    // the turn.
    HBITMAP handle = CreateHBITMAP();
    if (!handle) return false;
    CDibImage picture(DIBIMAGE_FORMAT_UNKNOWN);
    bool ok = picture.CreateFromHBITMAP(handle);
    // The handle is released before the result is tested, so the failure path below does not leak
    // it.
    DeleteObject(handle);
    if (!ok || !picture.Rotate2(angle, nullptr, CDibImage::InterpolationMethod(interpolation),
                                CDibImage::OverflowMethod(overflow), fillColor, optimizeRightAngles, keepSize))
        return false;
    HBITMAP turned = picture.MakeBitmap(nullptr);
    if (!turned) return false;
    Bitmap* bitmap = Bitmap::FromHBITMAP(turned, nullptr);
    DeleteObject(turned);
    if (!bitmap || bitmap->GetWidth() == 0) {
        delete bitmap;
        return false;
    }
    // The old picture is given up only here, after every step has succeeded.
    Install(bitmap);
    m_areaSet = false;
    return true;
}

// ---- row-parallel tables -----------------------------------------------------------------------

int RowSliceCount(int height, int processors) {
    int n = std::min(processors, 16);
    // A height of 1000 with 8 processors gives 5 slices; a height of 150 gives 0 here, which the
    // last step raises to 1.
    n = std::min(n, height / 200);
    return std::max(n, 1);
}

namespace {

// Handles rows first to end - 1. A null table leaves its channel alone, and alpha is never
// written. Each table needs 256 entries.
void ApplyRows(uint8_t* scan0, int stride, int width, int first, int end, const uint8_t* red, const uint8_t* green,
               const uint8_t* blue) {
    for (int y = first; y < end; ++y) {
        uint8_t* p = scan0 + size_t(y) * size_t(stride);
        for (int x = 0; x < width; ++x, p += 4) {
            if (blue) p[0] = blue[p[0]];
            if (green) p[1] = green[p[1]];
            if (red) p[2] = red[p[2]];
        }
    }
}

}  // namespace

bool BitmapEx::ApplyChannelTables(const uint8_t* red, const uint8_t* green, const uint8_t* blue, int processors) {
    if (!IsValid()) return false;
    LockedRows rows(*this, GetBounds(), true);
    if (!rows.Ok()) return false;
    // A slice writes its own rows and merely reads the tables, so slices with separate rows need
    // no synchronisation.
    ForEachRowSlice(*this, rows, processors, [&](int first, int end) {
        ApplyRows(rows.Scan0(), rows.Stride(), rows.Width(), first, end, red, green, blue);
    });
    return true;
}

void ComposeTables(const uint8_t* inner, const uint8_t* outer, uint8_t* result) {
    // The temporary lets result be outer as well: writing straight into it would change entries
    // that later lookups still need. With inner[10] = 20 and outer[20] = 35, result[10] becomes
    // 35.
    uint8_t out[256];
    for (int i = 0; i < 256; ++i) out[i] = outer[inner[i]];
    std::memcpy(result, out, 256);
}

// ---- creation and loading ----------------------------------------------------------------------

bool BitmapEx::LoadFile(const std::string& path, PropertyItemList* items, bool detach) {
    // Also leaves m_bitmap null, so the plain assignment below leaks nothing.
    Install(nullptr);
    m_areaSet = false;
    m_progressListener = nullptr;
    m_bitmap = LoadImageFile(path, items, detach);
    return IsValid();
}

bool BitmapEx::LoadFileForThumbnail(const std::string& path, int boxWidth, int boxHeight, int& fullWidth,
                                    int& fullHeight) {
    Install(nullptr);
    m_areaSet = false;
    m_progressListener = nullptr;
    m_bitmap = LoadImageFileForBox(path, boxWidth, boxHeight, &fullWidth, &fullHeight);
    return IsValid();
}

bool BitmapEx::LoadFromMemory(const void* data, size_t size) {
    Install(nullptr);
    m_areaSet = false;
    m_progressListener = nullptr;
    // Tested after the reset, so a call without data still empties the object.
    if (!data || size == 0) return false;
    MemoryStream stream(data, size);
    m_bitmap = WithinCap(new Bitmap(&stream));
    return IsValid();
}

bool BitmapEx::LoadResource(const std::string& name, const std::string& type, void* /*module*/) {
    Install(nullptr);
    m_areaSet = false;
    m_progressListener = nullptr;
    const unsigned char* data = nullptr;
    size_t size = 0;
    if (!FindBuiltInResource(name, type, data, size)) return false;
    MemoryStream stream(data, size);
    // A picture over the cap comes back as null, which IsValid reports as false.
    m_bitmap = WithinCap(new Bitmap(&stream));
    return IsValid();
}

// The number becomes decimal text, so id 101 is looked up under the name 101.
bool BitmapEx::LoadBitmapResource(uint16_t id) { return LoadResource(std::to_string(id), "BITMAP"); }

bool BitmapEx::CreateFromHBITMAP(HBITMAP bitmap, HPALETTE palette) {
    Install(nullptr);
    m_areaSet = false;
    m_progressListener = nullptr;
    // The handle is not deleted here; it remains the caller's.
    m_bitmap = Bitmap::FromHBITMAP(bitmap, palette);
    return IsValid();
}

bool BitmapEx::CreateArgb(int width, int height) { return Create(width, height, PixelFormat32bppARGB); }

// The object becomes the owner, so the caller must not delete the bitmap afterwards. Unlike the
// loaders, this keeps the progress listener.
bool BitmapEx::Attach(Bitmap* bitmap) {
    Install(bitmap);
    m_areaSet = false;
    return IsValid();
}

void BitmapEx::Swap(BitmapEx& other) {
    if (&other == this) return;
    std::swap(m_bitmap, other.m_bitmap);
    std::swap(m_areaSet, other.m_areaSet);
    std::swap(m_area, other.m_area);
    std::swap(m_progressListener, other.m_progressListener);
}

bool BitmapEx::EnsureArgb32() {
    if (!IsValid()) return false;
    if (m_bitmap->GetPixelFormat() == PixelFormat32bppARGB) return true;
    auto* copy = new (std::nothrow) Bitmap(GetWidth(), GetHeight(), PixelFormat32bppARGB);
    if (!copy || copy->GetWidth() == 0) {
        delete copy;
        return false;
    }
    {
        // The block ends the drawing surface before the copy is installed.
        Graphics g(copy);
        // Source copy writes colour and alpha as they are instead of blending them with the new
        // bitmap's pixels.
        g.SetCompositingMode(CompositingModeSourceCopy);
        // Both rectangles are given in pixels, so the picture's resolution setting cannot scale
        // the copy.
        g.DrawImage(m_bitmap, RectF(0, 0, REAL(GetWidth()), REAL(GetHeight())), 0, 0, REAL(GetWidth()),
                    REAL(GetHeight()), UnitPixel);
    }
    Install(copy);
    return true;
}

// ---- device bitmaps and clipboard --------------------------------------------------------------

HBITMAP BitmapEx::CreateDdb(CWnd* /*window*/) const {
    if (!IsValid()) return nullptr;
    // A new device bitmap starts black; the picture is drawn over it.
    HBITMAP handle = nullptr;
    if (m_bitmap->GetHBITMAP(Color(0xFF000000), &handle) != Ok) return nullptr;
    return handle;
}

bool BitmapEx::CopyToClipboard(CWnd* window) const {
    HBITMAP ddb = CreateDdb(window);
    if (!ddb) return false;
    // The bitmap is made before the clipboard is opened, so a failure up to this point leaves the
    // clipboard's contents untouched.
    if (!OpenClipboard(window ? window->GetSafeHwnd() : nullptr)) {
        DeleteObject(ddb);
        return false;
    }
    // Makes the opening window the clipboard's owner and frees the old contents; it has to come
    // before new data is set.
    EmptyClipboard();
    bool ok = SetClipboardData(CF_BITMAP, ddb) != nullptr;
    CloseClipboard();
    // After a successful SetClipboardData the system owns the bitmap, so it is deleted here only
    // on failure.
    if (!ok) DeleteObject(ddb);
    return ok;
}

bool IsClipboardImageAvailable() {
    // While another program holds the clipboard open this fails, and the answer is false whatever
    // the clipboard contains.
    if (!OpenClipboard(nullptr)) return false;
    bool available = IsClipboardFormatAvailable(CF_BITMAP) || IsClipboardFormatAvailable(CF_ENHMETAFILE);
    CloseClipboard();
    return available;
}

// ---- cached drawing ----------------------------------------------------------------------------

void CachedBitmapEx::Clear() {
    delete m_cached;
    m_cached = nullptr;
    m_width = m_height = 0;
}

bool CachedBitmapEx::Create(BitmapEx* image, Graphics* graphics) {
    // The old cache goes first, so each failure below leaves an empty object of size 0 x 0.
    Clear();
    if (!image || !graphics || !image->GetGdiplusBitmap(false)) return false;
    // The cached copy is in the format of this surface's device and does not follow later edits of
    // the image; call Create again after a change.
    m_cached = new CachedBitmap(image->GetGdiplusBitmap(false), graphics);
    if (m_cached->GetLastStatus() != Ok) {
        Clear();
        return false;
    }
    m_width = image->GetWidth();
    m_height = image->GetHeight();
    return true;
}

void CachedBitmapEx::Draw(Graphics* graphics, int x, int y) {
    // An empty cache draws nothing and reports nothing; IsEmpty tells beforehand.
    if (m_cached && graphics) graphics->DrawCachedBitmap(m_cached, x, y);
}
