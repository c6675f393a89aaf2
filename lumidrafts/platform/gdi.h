// GDI objects over cairo: bitmaps (compatible bitmaps and 32-bit DIB sections), pens, brushes,
// fonts and palettes by handle, with the calls that make, select, read and delete them.
#pragma once

#include "lumidrafts/platform/win_defs.h"

#include <cairo.h>

#include <cstddef>
#include <string>
#include <vector>

struct HDC__;
typedef HDC__* HDC;

struct GdiObject {
    enum Kind { kBitmap, kPen, kBrush, kFont, kPalette };
    explicit GdiObject(Kind k) : kind(k) {}
    virtual ~GdiObject() = default;
    Kind kind;
    bool stock = false;  // stock objects survive DeleteObject
};
typedef GdiObject* HGDIOBJ;

// Pixels of a GDI bitmap: 32 bits per pixel, blue, green, red and an unused byte, as a cairo
// RGB24 surface over the same memory. A bottom-up DIB section keeps its rows bottom-up for its
// caller; device contexts draw on it through a flipped transform.
struct GdiBitmap : GdiObject {
    GdiBitmap() : GdiObject(kBitmap) {}
    ~GdiBitmap() override;
    int width = 0;
    int height = 0;
    bool bottomUp = false;
    int stride = 0;
    uint8_t* bits = nullptr;
    std::vector<uint8_t> own;
    cairo_surface_t* surface = nullptr;
    HDC selectedInto = nullptr;
    // The row of y from the top of the picture.
    uint8_t* Row(int y) const { return bits + static_cast<ptrdiff_t>(bottomUp ? height - 1 - y : y) * stride; }
};
typedef GdiBitmap* HBITMAP;

enum : int { PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_DASHDOT = 3, PS_NULL = 5, PS_INSIDEFRAME = 6 };
struct GdiPen : GdiObject {
    GdiPen() : GdiObject(kPen) {}
    int style = PS_SOLID;
    int width = 1;
    COLORREF colour = 0;
};
typedef GdiPen* HPEN;

struct GdiBrush : GdiObject {
    GdiBrush() : GdiObject(kBrush) {}
    bool hollow = false;
    COLORREF colour = 0;
};
typedef GdiBrush* HBRUSH;

enum : int { FW_NORMAL = 400, FW_BOLD = 700 };
struct LOGFONT {
    int32_t lfHeight = 0;  // negative: character height in pixels; positive: cell height
    int32_t lfWidth = 0;
    int32_t lfEscapement = 0;
    int32_t lfOrientation = 0;
    int32_t lfWeight = FW_NORMAL;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = 0;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0;
    char lfFaceName[32] = {};
};
struct GdiFont : GdiObject {
    GdiFont() : GdiObject(kFont) {}
    LOGFONT logFont;
};
typedef GdiFont* HFONT;

struct PALETTEENTRY {
    BYTE peRed = 0;
    BYTE peGreen = 0;
    BYTE peBlue = 0;
    BYTE peFlags = 0;
};
struct GdiPalette : GdiObject {
    GdiPalette() : GdiObject(kPalette) {}
    std::vector<PALETTEENTRY> entries;
};
typedef GdiPalette* HPALETTE;

struct BITMAP {
    int32_t bmType = 0;
    int32_t bmWidth = 0;
    int32_t bmHeight = 0;
    int32_t bmWidthBytes = 0;
    WORD bmPlanes = 1;
    WORD bmBitsPixel = 32;
    void* bmBits = nullptr;
};

struct RGBQUAD {
    BYTE rgbBlue = 0;
    BYTE rgbGreen = 0;
    BYTE rgbRed = 0;
    BYTE rgbReserved = 0;
};

enum : DWORD { BI_RGB = 0, BI_BITFIELDS = 3 };
#pragma pack(push, 2)
struct BITMAPFILEHEADER {
    WORD bfType = 0x4D42;
    DWORD bfSize = 0;
    WORD bfReserved1 = 0;
    WORD bfReserved2 = 0;
    DWORD bfOffBits = 0;
};
#pragma pack(pop)
struct BITMAPINFOHEADER {
    DWORD biSize = sizeof(BITMAPINFOHEADER);
    int32_t biWidth = 0;
    int32_t biHeight = 0;  // positive: rows bottom-up
    WORD biPlanes = 1;
    WORD biBitCount = 0;
    DWORD biCompression = BI_RGB;
    DWORD biSizeImage = 0;
    int32_t biXPelsPerMeter = 0;
    int32_t biYPelsPerMeter = 0;
    DWORD biClrUsed = 0;
    DWORD biClrImportant = 0;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};
enum : UINT { DIB_RGB_COLORS = 0, DIB_PAL_COLORS = 1 };

// Largest side of a bitmap made here; bounds every allocation made from outside sizes.
constexpr int kMaxGdiBitmapSide = 32768;
constexpr int64_t kMaxGdiBitmapPixels = 256LL * 1024 * 1024;

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// A 32-bit bitmap, its pixels copied from bits (rows of width * 4 bytes, top-down) when given.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
// 32-bit DIB sections only (others give null); *bits points at the pixels the caller may write.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, void* section, DWORD offset);
// Copies rows of the bitmap into bits in the format of info (24 or 32 bits, either row order),
// starting at scan line start counted from the bottom as stored by the format; with null bits it
// fills in the header. Gives the number of rows copied, 0 on failure.
int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage);
int GetObject(HGDIOBJ object, int size, void* out);
BOOL DeleteObject(HGDIOBJ object);
bool IsGdiObject(HGDIOBJ object);

HPEN CreatePen(int style, int width, COLORREF colour);
HBRUSH CreateSolidBrush(COLORREF colour);
HFONT CreateFontIndirect(const LOGFONT* font);
struct LOGPALETTE {
    WORD palVersion = 0x300;
    WORD palNumEntries = 0;
    PALETTEENTRY palPalEntry[1];
};
HPALETTE CreatePalette(const LOGPALETTE* palette);

enum : int {
    WHITE_BRUSH = 0,
    LTGRAY_BRUSH = 1,
    GRAY_BRUSH = 2,
    DKGRAY_BRUSH = 3,
    BLACK_BRUSH = 4,
    NULL_BRUSH = 5,
    HOLLOW_BRUSH = 5,
    WHITE_PEN = 6,
    BLACK_PEN = 7,
    NULL_PEN = 8,
    SYSTEM_FONT = 13,
    DEFAULT_GUI_FONT = 17
};
HGDIOBJ GetStockObject(int which);

// A new 32-bit bitmap of the surface's pixels (ARGB32 surfaces lose their alpha over black).
HBITMAP CreateBitmapFromSurface(cairo_surface_t* surface);
