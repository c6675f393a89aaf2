// The device context over cairo and the GDI object classes: drawing with pens, brushes and
// Pango fonts into GDI bitmaps, a window's paint, or a printed page, and the bit-block transfers
// between memory bitmaps.
#pragma once

#include "lumidrafts/platform/afx_geometry.h"
#include "lumidrafts/platform/gdi.h"

#include <cairo.h>

#include <functional>
#include <string>

class CWnd;

// A text as DrawText and the buttons show it: "&" marks the next character as a mnemonic and is
// not shown, "&&" is a plain "&".
std::string StripTextPrefixes(const std::string& text);

// A text DrawText or TextOut drew: what it shows, the font it was drawn in (stock: one of the
// stock objects), its ink and the rectangle it was clipped to (empty when not clipped), in the
// device context's coordinates, and whether it was shortened with an ellipsis.
struct DrawnText {
    std::string text;
    LOGFONT font;
    bool stockFont = false;
    CRect ink;
    CRect clip;
    bool ellipsized = false;
};
// Hears every text drawn on the UI thread while set (the tests that check texts fit); null stops.
void AfxSetTextDrawnHook(std::function<void(const DrawnText&)> hook);

// Raster operations of BitBlt, StretchBlt and PatBlt.
enum : DWORD {
    SRCCOPY = 0x00CC0020,
    SRCPAINT = 0x00EE0086,
    SRCAND = 0x008800C6,
    SRCINVERT = 0x00660046,
    NOTSRCCOPY = 0x00330008,
    PATCOPY = 0x00F00021,
    PATINVERT = 0x005A0049,
    DSTINVERT = 0x00550009,
    BLACKNESS = 0x00000042,
    WHITENESS = 0x00FF0062,
};
enum : int { TRANSPARENT = 1, OPAQUE = 2 };
enum : int { BLACKONWHITE = 1, COLORONCOLOR = 3, HALFTONE = 4 };

// DrawText formats.
enum : UINT {
    DT_LEFT = 0x0,
    DT_TOP = 0x0,
    DT_CENTER = 0x1,
    DT_RIGHT = 0x2,
    DT_VCENTER = 0x4,
    DT_BOTTOM = 0x8,
    DT_WORDBREAK = 0x10,
    DT_SINGLELINE = 0x20,
    DT_EXPANDTABS = 0x40,
    DT_NOCLIP = 0x100,
    DT_CALCRECT = 0x400,
    DT_NOPREFIX = 0x800,
    DT_PATH_ELLIPSIS = 0x4000,
    DT_END_ELLIPSIS = 0x8000,
    DT_WORD_ELLIPSIS = 0x40000,
};

// Edges of Draw3dRect-style frames and focus rectangles come through these.
struct TEXTMETRIC {
    int32_t tmHeight = 0;
    int32_t tmAscent = 0;
    int32_t tmDescent = 0;
    int32_t tmInternalLeading = 0;
    int32_t tmExternalLeading = 0;
    int32_t tmAveCharWidth = 0;
    int32_t tmMaxCharWidth = 0;
    int32_t tmWeight = 0;
};

// Glyph outlines and kerning of the selected font. Fixed values are 16.16.
struct FIXED {
    WORD fract = 0;
    int16_t value = 0;
};
struct POINTFX {
    FIXED x;
    FIXED y;
};
struct MAT2 {
    FIXED eM11{0, 1};
    FIXED eM12;
    FIXED eM21;
    FIXED eM22{0, 1};
};
struct GLYPHMETRICS {
    UINT gmBlackBoxX = 0;
    UINT gmBlackBoxY = 0;
    POINT gmptGlyphOrigin{0, 0};
    int16_t gmCellIncX = 0;
    int16_t gmCellIncY = 0;
};
// An outline is a run of polygons, each a header followed by curves up to cb bytes in all.
struct TTPOLYGONHEADER {
    DWORD cb = 0;
    DWORD dwType = 0;
    POINTFX pfxStart;
};
struct TTPOLYCURVE {
    WORD wType = 0;
    WORD cpfx = 0;
    POINTFX apfx[1];
};
struct KERNINGPAIR {
    WORD wFirst = 0;
    WORD wSecond = 0;
    int iKernAmount = 0;
};
enum : UINT { GGO_METRICS = 0, GGO_NATIVE = 2, GGO_UNHINTED = 0x100 };
enum : DWORD { TT_POLYGON_TYPE = 24 };
enum : WORD { TT_PRIM_LINE = 1, TT_PRIM_QSPLINE = 2, TT_PRIM_CSPLINE = 3 };
constexpr DWORD GDI_ERROR = 0xFFFFFFFF;

struct DOCINFO {
    int cbSize = sizeof(DOCINFO);
    const char* lpszDocName = nullptr;
    const char* lpszOutput = nullptr;
};

class CGdiObject {
public:
    CGdiObject() = default;
    virtual ~CGdiObject() { DeleteObject(); }
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;
    HGDIOBJ m_hObject = nullptr;
    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    BOOL Attach(HGDIOBJ object);
    HGDIOBJ Detach();
    BOOL DeleteObject();
    int GetObject(int size, void* out) const { return ::GetObject(m_hObject, size, out); }
};

class CBitmap : public CGdiObject {
public:
    BOOL CreateCompatibleBitmap(class CDC* dc, int width, int height);
    BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
    int GetBitmap(BITMAP* out) const { return GetObject(sizeof(BITMAP), out); }
    HBITMAP GetHandle() const { return static_cast<HBITMAP>(m_hObject); }
    operator HBITMAP() const { return GetHandle(); }
};

class CPen : public CGdiObject {
public:
    CPen() = default;
    CPen(int style, int width, COLORREF colour) { CreatePen(style, width, colour); }
    BOOL CreatePen(int style, int width, COLORREF colour);
    operator HPEN() const { return static_cast<HPEN>(m_hObject); }
};

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    explicit CBrush(COLORREF colour) { CreateSolidBrush(colour); }
    BOOL CreateSolidBrush(COLORREF colour);
    operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
};

class CFont : public CGdiObject {
public:
    BOOL CreateFontIndirect(const LOGFONT* font);
    // Size in tenths of a point at 96 dots per inch.
    BOOL CreatePointFont(int pointSize, const char* faceName, class CDC* dc = nullptr);
    int GetLogFont(LOGFONT* out) const { return GetObject(sizeof(LOGFONT), out); }
    operator HFONT() const { return static_cast<HFONT>(m_hObject); }
};

class CPalette : public CGdiObject {
public:
    BOOL CreatePalette(const LOGPALETTE* palette);
    operator HPALETTE() const { return static_cast<HPALETTE>(m_hObject); }
};

class CDC {
public:
    CDC();
    // Over a cairo context someone else owns (a paint, a print page).
    explicit CDC(cairo_t* cr);
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    HDC m_hDC = nullptr;
    HDC GetSafeHdc() const { return m_hDC; }
    operator HDC() const { return m_hDC; }
    static CDC* FromHandle(HDC dc);
    cairo_t* GetCairo() const;

    // A memory device context with a 1 x 1 bitmap selected until the caller selects its own.
    BOOL CreateCompatibleDC(CDC* dc);
    BOOL DeleteDC();

    CGdiObject* SelectObject(CGdiObject* object);
    CBitmap* SelectObject(CBitmap* bitmap) {
        return static_cast<CBitmap*>(SelectObject(static_cast<CGdiObject*>(bitmap)));
    }
    CPen* SelectObject(CPen* pen) { return static_cast<CPen*>(SelectObject(static_cast<CGdiObject*>(pen))); }
    CBrush* SelectObject(CBrush* brush) { return static_cast<CBrush*>(SelectObject(static_cast<CGdiObject*>(brush))); }
    CFont* SelectObject(CFont* font) { return static_cast<CFont*>(SelectObject(static_cast<CGdiObject*>(font))); }
    HGDIOBJ SelectObject(HGDIOBJ object);
    HGDIOBJ SelectStockObject(int which) { return SelectObject(GetStockObject(which)); }
    HGDIOBJ GetCurrentObject(GdiObject::Kind kind) const;

    COLORREF SetTextColor(COLORREF colour);
    COLORREF GetTextColor() const;
    COLORREF SetBkColor(COLORREF colour);
    COLORREF GetBkColor() const;
    int SetBkMode(int mode);
    int GetBkMode() const;
    int SetStretchBltMode(int mode);

    int SaveDC();
    BOOL RestoreDC(int saved);
    int IntersectClipRect(int left, int top, int right, int bottom);
    int IntersectClipRect(const RECT* rect) {
        return IntersectClipRect(rect->left, rect->top, rect->right, rect->bottom);
    }
    // The smallest rectangle around the clip region, in logical units: 1 when it is empty,
    // 2 otherwise, 0 without a context.
    int GetClipBox(RECT* rect) const;
    CPoint SetViewportOrg(int x, int y);
    CPoint OffsetViewportOrg(int dx, int dy);

    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
    BOOL LineTo(int x, int y);
    BOOL LineTo(POINT p) { return LineTo(p.x, p.y); }
    BOOL Rectangle(int left, int top, int right, int bottom);
    BOOL Rectangle(const RECT* r) { return Rectangle(r->left, r->top, r->right, r->bottom); }
    BOOL Ellipse(int left, int top, int right, int bottom);
    BOOL Ellipse(const RECT* r) { return Ellipse(r->left, r->top, r->right, r->bottom); }
    BOOL RoundRect(int left, int top, int right, int bottom, int width, int height);
    BOOL Polygon(const POINT* points, int count);
    BOOL Polyline(const POINT* points, int count);
    void FillRect(const RECT* rect, CBrush* brush);
    void FillRect(const RECT* rect, HBRUSH brush);
    void FillSolidRect(const RECT* rect, COLORREF colour);
    void FillSolidRect(int x, int y, int width, int height, COLORREF colour);
    void FrameRect(const RECT* rect, CBrush* brush);
    void Draw3dRect(const RECT* rect, COLORREF topLeft, COLORREF bottomRight);
    void Draw3dRect(int x, int y, int width, int height, COLORREF topLeft, COLORREF bottomRight);
    void DrawFocusRect(const RECT* rect);
    COLORREF SetPixel(int x, int y, COLORREF colour);
    COLORREF GetPixel(int x, int y) const;

    BOOL TextOut(int x, int y, const std::string& text);
    // Lays the text out in the rectangle by format; gives the text's height. With DT_CALCRECT it
    // only measures, widening or narrowing rect to the text.
    int DrawText(const std::string& text, RECT* rect, UINT format);
    CSize GetTextExtent(const std::string& text) const;
    BOOL GetTextMetrics(TEXTMETRIC* metrics) const;
    // The outline of the character code (a Unicode code point; a symbol face's own code when
    // the face has no Unicode entry for it) in the selected font, in pixels with y growing
    // upwards from the baseline, through the matrix. With GGO_METRICS only the metrics are
    // filled and 0 is returned; with GGO_NATIVE the byte count is returned, and the outline is
    // written when size is at least that. GDI_ERROR when there is no font file or glyph.
    DWORD GetGlyphOutline(UINT code, UINT format, GLYPHMETRICS* metrics, DWORD size, void* buffer,
                          const MAT2* matrix) const;
    // The selected font's kerning pairs between the codes 32 to 255, in pixels: their number
    // with a null array, else the number written (at most count).
    DWORD GetKerningPairs(DWORD count, KERNINGPAIR* pairs) const;

    BOOL BitBlt(int x, int y, int width, int height, CDC* source, int sx, int sy, DWORD rop);
    BOOL StretchBlt(int x, int y, int width, int height, CDC* source, int sx, int sy, int sw, int sh, DWORD rop);
    BOOL PatBlt(int x, int y, int width, int height, DWORD rop);

    // A printer device context draws on the print operation's cairo context, a page at a time.
    int StartDoc(const DOCINFO* info);
    int StartPage();
    int EndPage();
    int EndDoc();
    int AbortDoc();
    bool IsPrinting() const;
    int GetDeviceCaps(int index) const;

protected:
    void AttachWindow(CWnd* window, cairo_t* cr);
    friend BOOL BitBlt(HDC, int, int, int, int, HDC, int, int, DWORD);
};

enum : int {
    HORZRES = 8,
    VERTRES = 10,
    BITSPIXEL = 12,
    LOGPIXELSX = 88,
    LOGPIXELSY = 90,
    PHYSICALWIDTH = 110,
    PHYSICALHEIGHT = 111
};

// Painting a window in its WM_PAINT: draws on the paint in progress.
struct PAINTSTRUCT {
    HDC hdc = nullptr;
    BOOL fErase = FALSE;
    RECT rcPaint;
};
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* window);
    PAINTSTRUCT m_ps;
};

// A window's device context outside painting. Inverting patterns (PatBlt with PATINVERT or
// DSTINVERT) go on the window as an overlay over its picture; other drawing goes to a scratch
// surface of the client's size, which measuring uses.
class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* window);
    ~CClientDC() override;

private:
    cairo_surface_t* m_scratch = nullptr;
};
typedef CClientDC CWindowDC;

// Free functions over device context handles.
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, DWORD rop);
HDC GetDC(HWND window);  // a CClientDC of the window; null for none (the screen has no pixels here)
int ReleaseDC(HWND window, HDC dc);
// A printer device context over a PDF file of the given page size in points (print to file).
CDC* CreatePdfPrinterDC(const char* path, double widthPoints, double heightPoints);
// The same whose file is named only when the document starts: StartDoc asks |startDocument| for
// the path and fails (nothing written) when it gives an empty one or the file cannot be made.
// What is drawn before waits in memory.
CDC* CreatePdfPrinterDC(std::function<std::string()> startDocument, double widthPoints, double heightPoints);
