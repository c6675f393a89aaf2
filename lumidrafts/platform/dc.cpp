/*
 * Implements GDI-style device contexts and drawing calls on top of cairo, with Pango laying out
 * the text. A CDC owns an HDC__, which pairs a cairo context with the selected pen, brush, font,
 * bitmap, colours and viewport; drawing methods read that state just before they paint. Memory
 * contexts draw into the selected bitmap, window contexts into a paint context or a scratch
 * surface, and printer contexts into a PDF surface. The viewport is kept both as a number and in
 * cairo's matrix, and the two have to change together. A PDF is completed when its context is
 * deleted, not at EndDoc.
 */
#include "lumidrafts/platform/dc.h"

#include "lumidrafts/platform/wnd.h"

#include <cairo-pdf.h>
#include <fcntl.h>
#include <pango/pangocairo.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

// The state behind an HDC. Pens, brushes, fonts and selected bitmaps are borrowed: deleting the
// context frees the placeholder, the print surface and, if owned, the cairo context, but not the
// objects a caller selected.
struct HDC__ {
    CDC* owner = nullptr;
    cairo_t* cr = nullptr;
    // False for a cairo context lent by a caller or a window's paint, which DeleteDC must leave
    // alone.
    bool ownsCr = false;
    bool memory = false;
    HBITMAP bitmap = nullptr;
    HBITMAP placeholder = nullptr;  // the 1 x 1 bitmap of a new memory context
    HPEN pen = nullptr;
    HBRUSH brush = nullptr;
    HFONT font = nullptr;
    COLORREF text = 0;
    COLORREF bk = 0xFFFFFF;
    int bkMode = OPAQUE;
    int stretchMode = BLACKONWHITE;
    CPoint pos;
    // Already part of the matrix of cr, so cairo calls take logical coordinates, while code that
    // touches bitmap memory directly has to add it.
    CPoint viewport;
    CWnd* window = nullptr;  // a client context's window
    bool paint = false;
    // What SaveDC keeps beside cairo's own state. The current position, the bitmap and the stretch
    // mode are not in it, so RestoreDC leaves those as they are.
    struct Saved {
        HPEN pen;
        HBRUSH brush;
        HFONT font;
        COLORREF text, bk;
        int bkMode;
        CPoint viewport;
    };
    std::vector<Saved> saved;
    // Set for PDF contexts alone; GetDeviceCaps, EndPage and EndDoc use it to tell a printer from
    // other targets.
    cairo_surface_t* printSurface = nullptr;
    bool printing = false;
    // Run by StartDoc when set; false fails the start.
    std::function<bool()> startDocument;
    // The wrapper last selected for each object kind, so that CDC::SelectObject can hand the
    // caller's own wrapper back. An entry may be out of date after RestoreDC, which is why its
    // handle is compared before use.
    CGdiObject* wrappers[5] = {};
    // Wrappers of objects selected without one, of the kind's own class.
    CBitmap tempBitmap;
    CPen tempPen;
    CBrush tempBrush;
    CFont tempFont;
    CPalette tempPalette;
    // The kind serves as the index, so the order of this array must match the numbering of
    // GdiObject's kinds.
    CGdiObject* Temp(int kind) {
        CGdiObject* temps[5] = {&tempBitmap, &tempPen, &tempBrush, &tempFont, &tempPalette};
        return temps[kind];
    }
};

namespace {

void setColour(cairo_t* cr, COLORREF c) {
    cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

// Sets the defaults the drawing code counts on. A new cairo context starts without them, so this
// has to run whenever one is attached or created for a device context.
void prepare(cairo_t* cr) {
    // GDI draws lines and shapes without anti-aliasing; text keeps the font options.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
}

// Gives a new context its starting pen, brush and font from the stock objects, so that drawing
// works before anything is selected.
void initObjects(HDC dc) {
    dc->pen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
    dc->brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    dc->font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

// Replaces the cairo context with one on the bitmap, since a cairo context can't change its
// target. The clip of the old context is lost with it; the viewport is applied again from the
// stored value.
void selectBitmapSurface(HDC dc, HBITMAP b) {
    if (dc->cr != nullptr && dc->ownsCr) cairo_destroy(dc->cr);
    dc->cr = cairo_create(b->surface);
    dc->ownsCr = true;
    prepare(dc->cr);
    // A bottom-up bitmap has its last row first in memory. The flip maps y = 0 to the bitmap's
    // height and makes y grow towards 0, so callers still draw from the top down. It must come
    // before the viewport, which is in the flipped coordinates.
    if (b->bottomUp) {
        cairo_translate(dc->cr, 0, b->height);
        cairo_scale(dc->cr, 1, -1);
    }
    cairo_translate(dc->cr, dc->viewport.x, dc->viewport.y);
}

// Loads the selected pen into cairo and tells whether there is anything to stroke; callers skip
// the outline on false. The colour becomes cairo's source, replacing one set by an earlier fill,
// so this has to run after the filling.
bool strokePen(HDC dc) {
    if (dc->pen == nullptr || dc->pen->style == PS_NULL) return false;
    setColour(dc->cr, dc->pen->colour);
    cairo_set_line_width(dc->cr, dc->pen->width);
    double dashes[4];
    int count = 0;
    if (dc->pen->style == PS_DASH) dashes[0] = 6, dashes[1] = 2, count = 2;
    if (dc->pen->style == PS_DOT) dashes[0] = 1, dashes[1] = 1, count = 2;
    if (dc->pen->style == PS_DASHDOT) dashes[0] = 6, dashes[1] = 2, dashes[2] = 1, dashes[3] = 2, count = 4;
    // A count of 0 switches dashing off. Without this call on solid pens, the dashes of the pen
    // used before would stay in force.
    cairo_set_dash(dc->cr, dashes, count, 0);
    return true;
}

// Half a pixel for odd widths: a 1 pixel line centred on x = 3.5 covers 3 to 4, exactly one pixel
// column, whereas a 2 pixel line centred on x = 3 covers 2 to 4 without a shift.
double penOffset(HDC dc) { return dc->pen != nullptr && (dc->pen->width % 2) == 1 ? 0.5 : 0.0; }

// Loads the brush colour as cairo's source; false for a missing or hollow brush means the inside
// stays untouched.
bool fillBrush(HDC dc) {
    if (dc->brush == nullptr || dc->brush->hollow) return false;
    setColour(dc->cr, dc->brush->colour);
    return true;
}

// Fills a shape with the brush, then outlines it with the pen; path(offset) lays the shape out,
// shifted by half a pixel for pens of odd width.
template <class Path>
void fillThenStroke(HDC dc, const Path& path) {
    // A current point left by other drawing on the context would join the shape with a line.
    if (fillBrush(dc)) {
        cairo_new_path(dc->cr);
        path(0);
        cairo_fill(dc->cr);
    }
    if (strokePen(dc)) {
        cairo_new_path(dc->cr);
        // The path is laid out a second time because cairo_fill has consumed the first one, and
        // because the outline may need the half pixel shift that the fill must not have.
        path(penOffset(dc));
        cairo_stroke(dc->cr);
    }
}

PangoFontDescription* describe(const LOGFONT& lf) {
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, lf.lfFaceName[0] != '\0' ? lf.lfFaceName : "Sans");
    // A negative height is the character size itself, so -12 gives 12 pixels. A positive one is a
    // whole cell, of which four fifths are taken: 20 gives 16.
    int height = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight * 4 / 5;  // a cell height holds the leading
    // Reached for a height of 0, and also for a cell height of 1, which the integer division has
    // reduced to 0.
    if (height == 0) height = 13;
    // An absolute size is in device units rather than points, so Pango's resolution setting
    // doesn't scale it again.
    pango_font_description_set_absolute_size(d, height * PANGO_SCALE);
    pango_font_description_set_weight(
        d, static_cast<PangoWeight>(std::clamp(lf.lfWeight == 0 ? 400 : lf.lfWeight, 100, 1000)));
    pango_font_description_set_style(d, lf.lfItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    return d;
}

// Holds the one hook shared by every context. As a local static it is built on first use, so it
// can be set or read during the start-up of other code.
std::function<void(const DrawnText&)>& textDrawnHook() {
    static std::function<void(const DrawnText&)> hook;
    return hook;
}

// Tells the hook where the layout's ink lands when drawn at (x, y).
void tellDrawn(HDC dc, PangoLayout* layout, int x, int y, const CRect& clip) {
    // Without a hook the function leaves before measuring, so ordinary drawing doesn't pay for the
    // extents.
    const auto& hook = textDrawnHook();
    if (!hook) return;
    DrawnText drawn;
    drawn.text = pango_layout_get_text(layout);
    if (dc->font != nullptr) {
        drawn.font = dc->font->logFont;
        drawn.stockFont = dc->font->stock;
    }
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    // The ink rectangle is relative to the layout's origin and may begin left of or above it,
    // hence x + ink.x rather than x alone.
    drawn.ink = CRect(x + ink.x, y + ink.y, x + ink.x + ink.width, y + ink.y + ink.height);
    drawn.clip = clip;
    drawn.ellipsized = pango_layout_is_ellipsized(layout) != FALSE;
    hook(drawn);
}

// Builds the layout used for both measuring and drawing, so that the two agree. The caller owns
// the result and releases it with g_object_unref.
PangoLayout* makeLayout(HDC dc, const std::string& text) {
    PangoLayout* layout = pango_cairo_create_layout(dc->cr);
    LOGFONT lf = dc->font != nullptr ? dc->font->logFont : LOGFONT{};
    PangoFontDescription* d = describe(lf);
    pango_layout_set_font_description(layout, d);
    pango_font_description_free(d);
    // The list takes over each inserted attribute and the layout holds its own reference to the
    // list, so just the list is released here.
    if (lf.lfUnderline || lf.lfStrikeOut) {
        PangoAttrList* attrs = pango_attr_list_new();
        if (lf.lfUnderline) pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        if (lf.lfStrikeOut) pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
        pango_layout_set_attributes(layout, attrs);
        pango_attr_list_unref(attrs);
    }
    // Pango expects valid UTF-8. Text that fails the check is replaced as a whole by one question
    // mark, not repaired character by character.
    if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr))
        pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    else pango_layout_set_text(layout, "?", 1);
    return layout;
}

// Runs op on each destination pixel of a memory-to-memory transfer, nearest source sampling.
template <class Op>
bool softwareBlt(HDC dest, int x, int y, int w, int h, HDC source, int sx, int sy, int sw, int sh, Op op) {
    HBITMAP db = dest->bitmap;
    HBITMAP sb = source != nullptr ? source->bitmap : nullptr;
    if (db == nullptr || w == 0 || h == 0) return false;
    // Rows and columns of the bitmaps are addressed directly here, past cairo's matrix, so the
    // viewport offsets must be added by hand.
    x += dest->viewport.x;
    y += dest->viewport.y;
    if (sb != nullptr) sx += source->viewport.x, sy += source->viewport.y;
    // Pending cairo drawing has to reach the pixel memory before it is read;
    // cairo_surface_mark_dirty at the end tells cairo that the memory was changed behind its back.
    cairo_surface_flush(db->surface);
    if (sb != nullptr) cairo_surface_flush(sb->surface);
    int aw = std::abs(w), ah = std::abs(h);
    for (int j = 0; j < ah; ++j) {
        int dy = y + j;
        if (dy < 0 || dy >= db->height) continue;
        uint8_t* drow = db->Row(dy);
        for (int i = 0; i < aw; ++i) {
            int dx = x + i;
            if (dx < 0 || dx >= db->width) continue;
            uint32_t src = 0;
            if (sb != nullptr) {
                // Maps a destination column back to a source column. With sw = 2 and aw = 4 the
                // columns 0, 1, 2, 3 read source columns 0, 0, 1, 1. The 64 bit product keeps
                // large sizes from overflowing.
                int px = sx + static_cast<int>(static_cast<int64_t>(i) * sw / aw);
                int py = sy + static_cast<int>(static_cast<int64_t>(j) * sh / ah);
                // Where the source has no pixel the destination keeps its own, rather than being
                // combined with black.
                if (px < 0 || py < 0 || px >= sb->width || py >= sb->height) continue;
                std::memcpy(&src, sb->Row(py) + px * 4, 4);
            }
            uint32_t dst;
            std::memcpy(&dst, drow + dx * 4, 4);
            // The operation applies to the three colour bytes; the top byte is kept from the
            // destination, whatever op returns there. NOTSRCCOPY relies on this, as its complement
            // also sets bits in that byte.
            uint32_t out = (op(src, dst) & 0xFFFFFF) | (dst & 0xFF000000);
            std::memcpy(drow + dx * 4, &out, 4);
        }
    }
    cairo_surface_mark_dirty(db->surface);
    return true;
}

// A COLORREF has red in the low byte, a bitmap pixel has blue there. RGB(1, 2, 3) is 0x030201 and
// becomes 0x010203.
uint32_t pixelOf(COLORREF c) {
    return static_cast<uint32_t>(GetBValue(c)) | (static_cast<uint32_t>(GetGValue(c)) << 8) |
           (static_cast<uint32_t>(GetRValue(c)) << 16);
}

}  // namespace

// Drops the mnemonic marks: "&File" gives "File" and "A && B" gives "A & B". A lone ampersand at
// the end vanishes too.
std::string StripTextPrefixes(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&') {
            if (i + 1 < text.size() && text[i + 1] == '&') out += '&', ++i;
            continue;
        }
        out += text[i];
    }
    return out;
}

// --- objects

BOOL CGdiObject::Attach(HGDIOBJ object) {
    // Refuses a second object, so an attached handle can't be overwritten and lost; the caller has
    // to detach or delete the first.
    if (m_hObject != nullptr || object == nullptr) return FALSE;
    m_hObject = object;
    return TRUE;
}

// Gives up the handle without deleting the object, which then belongs to the caller.
HGDIOBJ CGdiObject::Detach() {
    HGDIOBJ o = m_hObject;
    m_hObject = nullptr;
    return o;
}

BOOL CGdiObject::DeleteObject() {
    if (m_hObject == nullptr) return FALSE;
    BOOL ok = ::DeleteObject(m_hObject);
    // The handle is forgotten only after a successful delete. If the object can't be deleted, the
    // wrapper still refers to it and the call can be repeated.
    if (ok) m_hObject = nullptr;
    return ok;
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
    return Attach(::CreateCompatibleBitmap(dc != nullptr ? dc->GetSafeHdc() : nullptr, width, height));
}

BOOL CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    return Attach(::CreateBitmap(width, height, planes, bitsPerPixel, bits));
}

BOOL CPen::CreatePen(int style, int width, COLORREF colour) { return Attach(::CreatePen(style, width, colour)); }
BOOL CBrush::CreateSolidBrush(COLORREF colour) { return Attach(::CreateSolidBrush(colour)); }
BOOL CFont::CreateFontIndirect(const LOGFONT* font) { return Attach(::CreateFontIndirect(font)); }
BOOL CFont::CreatePointFont(int pointSize, const char* faceName, CDC*) {
    LOGFONT lf;
    // The size is in tenths of a point at 96 pixels an inch, and 360 is half of the divisor, for
    // rounding. A size of 90 gives -(8640 + 360) / 720 = -12, and 100 gives -13. The minus sign
    // asks for character height.
    lf.lfHeight = -(pointSize * 96 + 360) / 720;
    // One byte less than the array is copied, which leaves its last byte untouched as the
    // terminator for a name that is too long.
    if (faceName != nullptr) std::strncpy(lf.lfFaceName, faceName, sizeof lf.lfFaceName - 1);
    return CreateFontIndirect(&lf);
}
BOOL CPalette::CreatePalette(const LOGPALETTE* palette) { return Attach(::CreatePalette(palette)); }

// --- device contexts

HDC CreateCompatibleDC(HDC) {
    HDC dc = new HDC__;
    dc->memory = true;
    initObjects(dc);
    dc->placeholder = CreateCompatibleBitmap(nullptr, 1, 1);
    dc->bitmap = dc->placeholder;
    dc->placeholder->selectedInto = dc;
    selectBitmapSurface(dc, dc->bitmap);
    return dc;
}

BOOL DeleteDC(HDC dc) {
    if (dc == nullptr) return FALSE;
    // The mark is cleared first, so a bitmap the caller selected becomes free for other contexts
    // and no longer points at a context about to disappear.
    if (dc->bitmap != nullptr) dc->bitmap->selectedInto = nullptr;
    if (dc->placeholder != nullptr) ::DeleteObject(dc->placeholder);
    // The cairo context goes before the print surface is finished, so that nothing draws on a
    // finished surface.
    if (dc->cr != nullptr && dc->ownsCr) cairo_destroy(dc->cr);
    if (dc->printSurface != nullptr) {
        // Finishing writes the rest of the PDF. Until this point the output file is incomplete,
        // even after EndDoc.
        cairo_surface_finish(dc->printSurface);
        cairo_surface_destroy(dc->printSurface);
    }
    // The temporary wrappers refer to objects they don't own, so they let go of them before their
    // destructors run.
    for (int kind = 0; kind < 5; ++kind) dc->Temp(kind)->Detach();
    delete dc;
    return TRUE;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    if (dc == nullptr || !IsGdiObject(object)) return nullptr;
    HGDIOBJ old = nullptr;
    switch (object->kind) {
    case GdiObject::kBitmap: {
        auto* b = static_cast<HBITMAP>(object);
        // A bitmap fits memory contexts alone and can be in one context at a time. Selecting the
        // bitmap that is already in this context is allowed.
        if (!dc->memory || (b->selectedInto != nullptr && b->selectedInto != dc)) return nullptr;
        old = dc->bitmap;
        // Clearing the old mark before setting the new one matters when both are the same bitmap:
        // in the other order it would end up unmarked.
        if (dc->bitmap != nullptr) dc->bitmap->selectedInto = nullptr;
        dc->bitmap = b;
        b->selectedInto = dc;
        selectBitmapSurface(dc, b);
        break;
    }
    case GdiObject::kPen: old = dc->pen, dc->pen = static_cast<HPEN>(object); break;
    case GdiObject::kBrush: old = dc->brush, dc->brush = static_cast<HBRUSH>(object); break;
    case GdiObject::kFont: old = dc->font, dc->font = static_cast<HFONT>(object); break;
    // Palettes have no effect on drawing here; returning the object itself counts as success for
    // callers that test for null.
    case GdiObject::kPalette: old = object; break;
    }
    return old;
}

HDC GetDC(HWND window) {
    CWnd* w = CWnd::FromHandle(window);
    if (w == nullptr) return nullptr;
    // The CClientDC stays on the heap, reachable through the owner field of its HDC, until
    // ReleaseDC deletes it. Each successful GetDC therefore needs its ReleaseDC.
    return (new CClientDC(w))->GetSafeHdc();
}

int ReleaseDC(HWND, HDC dc) {
    if (dc == nullptr || dc->owner == nullptr) return 0;
    // Deletes the CDC object that owns the handle, so this must not be used on a handle whose CDC
    // is a local variable or a member.
    delete dc->owner;
    return 1;
}

CDC::CDC() = default;

// Wraps a cairo context that stays the caller's, since ownsCr keeps its default of false.
// CreatePdfPrinterDC sets the flag afterwards to hand its context over.
CDC::CDC(cairo_t* cr) {
    m_hDC = new HDC__;
    m_hDC->owner = this;
    m_hDC->cr = cr;
    initObjects(m_hDC);
    prepare(cr);
}

CDC::~CDC() { DeleteDC(); }

CDC* CDC::FromHandle(HDC dc) { return dc != nullptr ? dc->owner : nullptr; }

cairo_t* CDC::GetCairo() const { return m_hDC != nullptr ? m_hDC->cr : nullptr; }

BOOL CDC::CreateCompatibleDC(CDC* dc) {
    // One CDC holds one handle; a second creation fails rather than dropping the first context.
    if (m_hDC != nullptr) return FALSE;
    m_hDC = ::CreateCompatibleDC(dc != nullptr ? dc->m_hDC : nullptr);
    m_hDC->owner = this;
    return TRUE;
}

BOOL CDC::DeleteDC() {
    if (m_hDC == nullptr) return FALSE;
    HDC dc = m_hDC;
    // Cleared before the delete, so a second call, such as the destructor's after an explicit
    // DeleteDC, finds nothing left to do.
    m_hDC = nullptr;
    return ::DeleteDC(dc);
}

// Shared by the paint and client contexts. The cairo context counts as borrowed until the calling
// constructor sets ownsCr.
void CDC::AttachWindow(CWnd* window, cairo_t* cr) {
    m_hDC = new HDC__;
    m_hDC->owner = this;
    m_hDC->cr = cr;
    m_hDC->window = window;
    initObjects(m_hDC);
    prepare(cr);
}

// Selects an object and returns a wrapper of the previous one for the caller to select back later.
// That is the wrapper it was selected with or, for stock objects and raw handles, the context's
// temporary of that kind.
CGdiObject* CDC::SelectObject(CGdiObject* object) {
    if (m_hDC == nullptr || object == nullptr || object->m_hObject == nullptr) return nullptr;
    int kind = object->m_hObject->kind;
    HGDIOBJ old = ::SelectObject(m_hDC, object->m_hObject);
    if (old == nullptr) return nullptr;
    CGdiObject* previous = m_hDC->wrappers[kind];
    // The remembered wrapper counts only if it still holds the object that was really selected; a
    // raw handle, RestoreDC or a Detach may have changed that.
    if (previous == nullptr || previous->m_hObject != old) {
        previous = m_hDC->Temp(kind);
        // Attach refuses an occupied wrapper, so the temporary is emptied first. An earlier
        // pointer to the same temporary then shows the new object.
        previous->Detach();
        previous->Attach(old);
    }
    m_hDC->wrappers[kind] = object;
    return previous;
}

HGDIOBJ CDC::SelectObject(HGDIOBJ object) {
    if (m_hDC == nullptr) return nullptr;
    // A raw handle has no known wrapper, so the entry is cleared and the next wrapper selection
    // falls back on the temporary.
    if (IsGdiObject(object)) m_hDC->wrappers[object->kind] = nullptr;
    return ::SelectObject(m_hDC, object);
}

HGDIOBJ CDC::GetCurrentObject(GdiObject::Kind kind) const {
    if (m_hDC == nullptr) return nullptr;
    switch (kind) {
    case GdiObject::kBitmap: return m_hDC->bitmap;
    case GdiObject::kPen: return m_hDC->pen;
    case GdiObject::kBrush: return m_hDC->brush;
    case GdiObject::kFont: return m_hDC->font;
    default: return nullptr;
    }
}

COLORREF CDC::SetTextColor(COLORREF colour) {
    if (m_hDC == nullptr) return 0;
    // The mask drops the top byte, so later comparisons and reads see just the three colours.
    return std::exchange(m_hDC->text, colour & 0xFFFFFF);
}
COLORREF CDC::GetTextColor() const { return m_hDC != nullptr ? m_hDC->text : 0; }
COLORREF CDC::SetBkColor(COLORREF colour) {
    if (m_hDC == nullptr) return 0;
    return std::exchange(m_hDC->bk, colour & 0xFFFFFF);
}
COLORREF CDC::GetBkColor() const { return m_hDC != nullptr ? m_hDC->bk : 0; }
int CDC::SetBkMode(int mode) {
    if (m_hDC == nullptr) return 0;
    return std::exchange(m_hDC->bkMode, mode);
}
int CDC::GetBkMode() const { return m_hDC != nullptr ? m_hDC->bkMode : 0; }
int CDC::SetStretchBltMode(int mode) {
    if (m_hDC == nullptr) return 0;
    return std::exchange(m_hDC->stretchMode, mode);
}

int CDC::SaveDC() {
    if (m_hDC == nullptr) return 0;
    // Cairo's stack and the saved vector grow together and have to stay the same length, as
    // RestoreDC pops one of each per level. The result is the new depth, starting from 1.
    cairo_save(m_hDC->cr);
    m_hDC->saved.push_back(
        {m_hDC->pen, m_hDC->brush, m_hDC->font, m_hDC->text, m_hDC->bk, m_hDC->bkMode, m_hDC->viewport});
    return static_cast<int>(m_hDC->saved.size());
}

BOOL CDC::RestoreDC(int saved) {
    if (m_hDC == nullptr || m_hDC->saved.empty()) return FALSE;
    // Negative values count back from the newest save. With three saved, -1 gives 3 + -1 + 1 = 3,
    // the last one, and -2 gives 2, which also discards the third.
    int target = saved < 0 ? static_cast<int>(m_hDC->saved.size()) + saved + 1 : saved;
    if (target < 1 || target > static_cast<int>(m_hDC->saved.size())) return FALSE;
    while (static_cast<int>(m_hDC->saved.size()) >= target) {
        // A reference into the vector: its values must be copied out before pop_back removes the
        // element.
        const HDC__::Saved& s = m_hDC->saved.back();
        m_hDC->pen = s.pen, m_hDC->brush = s.brush, m_hDC->font = s.font;
        m_hDC->text = s.text, m_hDC->bk = s.bk, m_hDC->bkMode = s.bkMode, m_hDC->viewport = s.viewport;
        m_hDC->saved.pop_back();
        // Brings back the matrix and clip of the same level, so cairo's translation matches the
        // viewport restored above.
        cairo_restore(m_hDC->cr);
    }
    return TRUE;
}

int CDC::IntersectClipRect(int left, int top, int right, int bottom) {
    if (m_hDC == nullptr) return 0;
    // Cairo intersects a new clip with the present one, so the area can shrink but not grow.
    // SaveDC before and RestoreDC after is the way to widen it again.
    cairo_rectangle(m_hDC->cr, left, top, right - left, bottom - top);
    cairo_clip(m_hDC->cr);
    return 2;
}

int CDC::GetClipBox(RECT* rect) const {
    if (m_hDC == nullptr || rect == nullptr) return 0;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    cairo_clip_extents(m_hDC->cr, &x1, &y1, &x2, &y2);
    *rect = CRect(static_cast<int>(std::floor(x1)), static_cast<int>(std::floor(y1)), static_cast<int>(std::ceil(x2)),
                  static_cast<int>(std::ceil(y2)));
    return x2 > x1 && y2 > y1 ? 2 : 1;
}

CPoint CDC::SetViewportOrg(int x, int y) {
    if (m_hDC == nullptr) return CPoint();
    CPoint old = m_hDC->viewport;
    // The matrix already holds the old origin, so only the difference is added: going from x = 10
    // to x = 15 translates by 5.
    cairo_translate(m_hDC->cr, x - old.x, y - old.y);
    m_hDC->viewport = CPoint(x, y);
    return old;
}

CPoint CDC::OffsetViewportOrg(int dx, int dy) {
    if (m_hDC == nullptr) return CPoint();
    return SetViewportOrg(m_hDC->viewport.x + dx, m_hDC->viewport.y + dy);
}

CPoint CDC::MoveTo(int x, int y) {
    if (m_hDC == nullptr) return CPoint();
    return std::exchange(m_hDC->pos, CPoint(x, y));
}

BOOL CDC::LineTo(int x, int y) {
    if (m_hDC == nullptr) return FALSE;
    cairo_t* cr = m_hDC->cr;
    if (strokePen(m_hDC)) {
        // Pixel centres, moved back half a pixel along the line, so that the start pixel is
        // drawn whole and the end pixel not at all, as in GDI.
        double o = penOffset(m_hDC);
        // For a 1 pixel pen from (2, 5) to (6, 5) the centres are 2.5 and 6.5. Moved back by half
        // a pixel the stroke runs from 2 to 6 at y = 5.5, which covers the pixels 2 to 5.
        double x0 = m_hDC->pos.x + o, y0 = m_hDC->pos.y + o, x1 = x + o, y1 = y + o;
        double len = std::hypot(x1 - x0, y1 - y0);
        // A line without length has no direction and would divide by zero; it draws nothing.
        if (len > 0) {
            double ux = (x1 - x0) / len * 0.5, uy = (y1 - y0) / len * 0.5;
            // Square ends would lengthen the line by half the pen width on both sides and so paint
            // the end pixel. The square cap that prepare set is put back for other shapes.
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
            cairo_move_to(cr, x0 - ux, y0 - uy);
            cairo_line_to(cr, x1 - ux, y1 - uy);
            cairo_stroke(cr);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
        }
    }
    // The position moves even when the pen draws nothing, so a chain of LineTo calls stays
    // connected.
    m_hDC->pos = CPoint(x, y);
    return TRUE;
}

BOOL CDC::Rectangle(int left, int top, int right, int bottom) {
    if (m_hDC == nullptr) return FALSE;
    cairo_t* cr = m_hDC->cr;
    if (fillBrush(m_hDC)) {
        cairo_rectangle(cr, left, top, right - left, bottom - top);
        cairo_fill(cr);
    }
    if (strokePen(m_hDC) && right - left > 1 && bottom - top > 1) {
        double o = penOffset(m_hDC);
        int w = m_hDC->pen->width;
        // Pulls a wide pen inside the rectangle. For 0 to 10 and a width of 3 the inset is 1, the
        // path runs from 1.5 to 8.5, and with 1.5 on either side the stroke covers exactly 0 to
        // 10.
        double inset = (w - 1) / 2.0;
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
        cairo_rectangle(cr, left + o + inset, top + o + inset, right - left - 1 - 2 * inset,
                        bottom - top - 1 - 2 * inset);
        cairo_stroke(cr);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
    }
    return TRUE;
}

BOOL CDC::Ellipse(int left, int top, int right, int bottom) {
    if (m_hDC == nullptr || right <= left || bottom <= top) return FALSE;
    cairo_t* cr = m_hDC->cr;
    auto path = [&](double) {  // centred on the pixel grid, so the pen needs no offset
        cairo_save(cr);
        cairo_translate(cr, (left + right) / 2.0, (top + bottom) / 2.0);
        // A unit circle is scaled to the ellipse. For 0 to 11 the centre is 5.5 and the radius 5,
        // so the path runs from 0.5 to 10.5, already on pixel centres.
        cairo_scale(cr, (right - left - 1) / 2.0, (bottom - top - 1) / 2.0);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        // The matrix is restored before the stroke; otherwise the pen would be stretched along
        // with the circle. The path itself keeps its shape.
        cairo_restore(cr);
    };
    fillThenStroke(m_hDC, path);
    return TRUE;
}

BOOL CDC::RoundRect(int left, int top, int right, int bottom, int width, int height) {
    if (m_hDC == nullptr) return FALSE;
    cairo_t* cr = m_hDC->cr;
    // The arguments are the corner ellipse's full width and height, so they are halved, and
    // limited to half the rectangle to keep opposite corners from overlapping.
    double rx = std::min(width / 2.0, (right - left) / 2.0), ry = std::min(height / 2.0, (bottom - top) / 2.0);
    auto path = [&](double o) {
        double l = left + o, t = top + o, r = right - 1 + o, b = bottom - 1 + o;
        // Starts without a current point, so the first arc isn't joined by a line to earlier
        // drawing. The later arcs are joined on purpose: cairo's connecting lines form the
        // straight sides.
        cairo_new_sub_path(cr);
        cairo_save(cr);
        cairo_translate(cr, r - rx, t + ry);
        // A radius of 0 would make the matrix singular and put the cairo context into an error
        // state that stops later drawing; a tiny radius looks like a square corner.
        cairo_scale(cr, rx > 0 ? rx : 1e-3, ry > 0 ? ry : 1e-3);
        cairo_arc(cr, 0, 0, 1, -M_PI / 2, 0);
        cairo_restore(cr);
        cairo_save(cr);
        cairo_translate(cr, r - rx, b - ry);
        cairo_scale(cr, rx > 0 ? rx : 1e-3, ry > 0 ? ry : 1e-3);
        cairo_arc(cr, 0, 0, 1, 0, M_PI / 2);
        cairo_restore(cr);
        cairo_save(cr);
        cairo_translate(cr, l + rx, b - ry);
        cairo_scale(cr, rx > 0 ? rx : 1e-3, ry > 0 ? ry : 1e-3);
        cairo_arc(cr, 0, 0, 1, M_PI / 2, M_PI);
        cairo_restore(cr);
        cairo_save(cr);
        cairo_translate(cr, l + rx, t + ry);
        cairo_scale(cr, rx > 0 ? rx : 1e-3, ry > 0 ? ry : 1e-3);
        cairo_arc(cr, 0, 0, 1, M_PI, 3 * M_PI / 2);
        cairo_restore(cr);
        cairo_close_path(cr);
    };
    fillThenStroke(m_hDC, path);
    return TRUE;
}

BOOL CDC::Polygon(const POINT* points, int count) {
    if (m_hDC == nullptr || points == nullptr || count < 2) return FALSE;
    cairo_t* cr = m_hDC->cr;
    auto path = [&](double o) {
        cairo_move_to(cr, points[0].x + o, points[0].y + o);
        for (int i = 1; i < count; ++i) cairo_line_to(cr, points[i].x + o, points[i].y + o);
        cairo_close_path(cr);
    };
    fillThenStroke(m_hDC, path);
    return TRUE;
}

// Built from MoveTo and LineTo, so the last point's own pixel stays undrawn and the current
// position ends there. Dash patterns start anew on each segment.
BOOL CDC::Polyline(const POINT* points, int count) {
    if (m_hDC == nullptr || points == nullptr || count < 2) return FALSE;
    MoveTo(points[0]);
    for (int i = 1; i < count; ++i) LineTo(points[i]);
    return TRUE;
}

void CDC::FillRect(const RECT* rect, CBrush* brush) {
    FillRect(rect, brush != nullptr ? static_cast<HBRUSH>(*brush) : nullptr);
}

void CDC::FillRect(const RECT* rect, HBRUSH brush) {
    // A hollow brush paints nothing and leaves the background colour unchanged.
    if (m_hDC == nullptr || rect == nullptr || !IsGdiObject(brush) || brush->hollow) return;
    FillSolidRect(rect, brush->colour);
}

void CDC::FillSolidRect(const RECT* rect, COLORREF colour) {
    if (rect == nullptr) return;
    FillSolidRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, colour);
}

// The base of the other solid fills, frames and pixels here, so SetPixel, FrameRect and Draw3dRect
// change the background colour as well. Negative sizes extend left or up from x and y.
void CDC::FillSolidRect(int x, int y, int width, int height, COLORREF colour) {
    if (m_hDC == nullptr) return;
    cairo_t* cr = m_hDC->cr;
    setColour(cr, colour);
    cairo_rectangle(cr, x, y, width, height);
    cairo_fill(cr);
    m_hDC->bk = colour & 0xFFFFFF;  // as GDI, the fill leaves its colour as the background colour
}

void CDC::FrameRect(const RECT* rect, CBrush* brush) {
    if (m_hDC == nullptr || rect == nullptr || brush == nullptr || !IsGdiObject(brush->m_hObject)) return;
    COLORREF c = static_cast<HBRUSH>(*brush)->colour;
    CRect r(*rect);
    FillSolidRect(r.left, r.top, r.Width(), 1, c);
    FillSolidRect(r.left, r.bottom - 1, r.Width(), 1, c);
    FillSolidRect(r.left, r.top, 1, r.Height(), c);
    FillSolidRect(r.right - 1, r.top, 1, r.Height(), c);
}

void CDC::Draw3dRect(const RECT* rect, COLORREF topLeft, COLORREF bottomRight) {
    if (rect == nullptr) return;
    Draw3dRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, topLeft, bottomRight);
}

void CDC::Draw3dRect(int x, int y, int width, int height, COLORREF topLeft, COLORREF bottomRight) {
    // The top and left edges stop one pixel short, which leaves the top right and bottom left
    // corners to the second colour.
    FillSolidRect(x, y, width - 1, 1, topLeft);
    FillSolidRect(x, y, 1, height - 1, topLeft);
    // A width of -1 reaches back from the right edge: with x = 0 and width = 10 it fills from 10
    // to 9, the last column.
    FillSolidRect(x + width, y, -1, height, bottomRight);
    FillSolidRect(x, y + height, width, -1, bottomRight);
}

void CDC::DrawFocusRect(const RECT* rect) {
    if (m_hDC == nullptr || rect == nullptr) return;
    cairo_t* cr = m_hDC->cr;
    cairo_save(cr);
    // The difference with white inverts what is there, so drawing the same rectangle a second time
    // removes it.
    cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
    cairo_set_source_rgb(cr, 1, 1, 1);
    CRect r(*rect);
    for (int x = r.left; x < r.right; x += 2) {
        cairo_rectangle(cr, x, r.top, 1, 1);
        cairo_rectangle(cr, x, r.bottom - 1, 1, 1);
    }
    // The columns begin two pixels down, as the top row has the corner already, and stop before
    // the bottom row, which has its own dots.
    for (int y = r.top + 2; y < r.bottom - 1; y += 2) {
        cairo_rectangle(cr, r.left, y, 1, 1);
        cairo_rectangle(cr, r.right - 1, y, 1, 1);
    }
    cairo_fill(cr);
    cairo_restore(cr);
}

COLORREF CDC::SetPixel(int x, int y, COLORREF colour) {
    FillSolidRect(x, y, 1, 1, colour);
    return colour;
}

COLORREF CDC::GetPixel(int x, int y) const {
    // Pixels can be read from a selected bitmap alone; window and printer contexts give
    // 0xFFFFFFFF, as do points outside the bitmap.
    if (m_hDC == nullptr || m_hDC->bitmap == nullptr) return 0xFFFFFFFF;
    HBITMAP b = m_hDC->bitmap;
    x += m_hDC->viewport.x;
    y += m_hDC->viewport.y;
    if (x < 0 || y < 0 || x >= b->width || y >= b->height) return 0xFFFFFFFF;
    cairo_surface_flush(b->surface);
    const uint8_t* p = b->Row(y) + x * 4;
    return RGB(p[2], p[1], p[0]);
}

BOOL CDC::TextOut(int x, int y, const std::string& text) {
    if (m_hDC == nullptr) return FALSE;
    cairo_t* cr = m_hDC->cr;
    PangoLayout* layout = makeLayout(m_hDC, text);
    int w = 0, h = 0;
    pango_layout_get_pixel_size(layout, &w, &h);
    // In opaque mode the whole logical box of the text is filled first, then the source is
    // switched to the text colour.
    if (m_hDC->bkMode == OPAQUE) {
        setColour(cr, m_hDC->bk);
        cairo_rectangle(cr, x, y, w, h);
        cairo_fill(cr);
    }
    setColour(cr, m_hDC->text);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
    // The empty clip tells the hook that no rectangle was given to limit this text.
    tellDrawn(m_hDC, layout, x, y, CRect());
    g_object_unref(layout);
    return TRUE;
}

// Lays the text out by the format flags, then either measures it or draws it within the rectangle.
// The result is the text's height in both cases.
int CDC::DrawText(const std::string& input, RECT* rect, UINT format) {
    if (m_hDC == nullptr || rect == nullptr) return 0;
    std::string text = (format & DT_NOPREFIX) ? input : StripTextPrefixes(input);
    cairo_t* cr = m_hDC->cr;
    PangoLayout* layout = makeLayout(m_hDC, text);
    CRect r(*rect);
    if (format & DT_WORDBREAK && !(format & DT_SINGLELINE)) {
        // Pango reads a negative width as no limit, so an empty or inverted rectangle is raised to
        // 1 pixel to keep the wrapping.
        pango_layout_set_width(layout, std::max(1, r.Width()) * PANGO_SCALE);
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    } else if (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS)) {
        pango_layout_set_width(layout, std::max(1, r.Width()) * PANGO_SCALE);
        pango_layout_set_ellipsize(layout, (format & DT_PATH_ELLIPSIS) ? PANGO_ELLIPSIZE_MIDDLE : PANGO_ELLIPSIZE_END);
    }
    if (format & DT_SINGLELINE) pango_layout_set_single_paragraph_mode(layout, TRUE);
    PangoAlignment align = (format & DT_CENTER)  ? PANGO_ALIGN_CENTER
                           : (format & DT_RIGHT) ? PANGO_ALIGN_RIGHT
                                                 : PANGO_ALIGN_LEFT;
    pango_layout_set_alignment(layout, align);
    int w = 0, h = 0;
    pango_layout_get_pixel_size(layout, &w, &h);
    // Measuring ends here: the rectangle keeps its left and top and is resized to the text, and
    // nothing is painted or reported to the hook.
    if (format & DT_CALCRECT) {
        rect->right = rect->left + w;
        rect->bottom = rect->top + h;
        g_object_unref(layout);
        return h;
    }
    int x = r.left, y = r.top;
    // True for ellipsized text as well, since that also has a layout width. Pango then aligns the
    // lines within that width, and x must stay at the left edge or the text would be shifted
    // twice.
    bool wrapped = pango_layout_get_width(layout) > 0;
    if (!wrapped) {
        // With a rectangle from 10 to 110 and text 40 wide this gives 10 + (100 - 40) / 2 = 40.
        // Text wider than the rectangle starts left of it.
        if (format & DT_CENTER) x = r.left + (r.Width() - w) / 2;
        if (format & DT_RIGHT) x = r.right - w;
    }
    // Vertical placement applies to single lines; other text begins at the top.
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER) y = r.top + (r.Height() - h) / 2;
        if (format & DT_BOTTOM) y = r.bottom - h;
    }
    // Keeps the clip below to this call; without the matching restore it would limit later drawing
    // too.
    cairo_save(cr);
    if (!(format & DT_NOCLIP)) {
        cairo_rectangle(cr, r.left, r.top, r.Width(), r.Height());
        cairo_clip(cr);
    }
    if (m_hDC->bkMode == OPAQUE) {
        setColour(cr, m_hDC->bk);
        cairo_rectangle(cr, wrapped ? r.left : x, y, wrapped ? r.Width() : w, h);
        cairo_fill(cr);
    }
    setColour(cr, m_hDC->text);
    cairo_move_to(cr, wrapped ? r.left : x, y);
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
    tellDrawn(m_hDC, layout, wrapped ? r.left : x, y, (format & DT_NOCLIP) ? CRect() : r);
    g_object_unref(layout);
    return h;
}

// Replaces the hook for all contexts; an empty function turns the reporting off.
void AfxSetTextDrawnHook(std::function<void(const DrawnText&)> hook) { textDrawnHook() = std::move(hook); }

CSize CDC::GetTextExtent(const std::string& text) const {
    if (m_hDC == nullptr) return CSize();
    PangoLayout* layout = makeLayout(m_hDC, text);
    int w = 0, h = 0;
    pango_layout_get_pixel_size(layout, &w, &h);
    g_object_unref(layout);
    return CSize(w, h);
}

BOOL CDC::GetTextMetrics(TEXTMETRIC* metrics) const {
    if (m_hDC == nullptr || metrics == nullptr) return FALSE;
    PangoLayout* layout = makeLayout(m_hDC, "x");
    PangoContext* context = pango_layout_get_context(layout);
    // The metrics belong to the caller and are released below, while the context and font
    // description remain the layout's.
    PangoFontMetrics* m = pango_context_get_metrics(context, pango_layout_get_font_description(layout), nullptr);
    metrics->tmAscent = PANGO_PIXELS(pango_font_metrics_get_ascent(m));
    metrics->tmDescent = PANGO_PIXELS(pango_font_metrics_get_descent(m));
    metrics->tmHeight = metrics->tmAscent + metrics->tmDescent;
    metrics->tmAveCharWidth = PANGO_PIXELS(pango_font_metrics_get_approximate_char_width(m));
    // An estimate from the average width, not a value measured from the font.
    metrics->tmMaxCharWidth = metrics->tmAveCharWidth * 2;
    metrics->tmWeight = m_hDC->font != nullptr ? m_hDC->font->logFont.lfWeight : FW_NORMAL;
    pango_font_metrics_unref(m);
    g_object_unref(layout);
    return TRUE;
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, DWORD rop) {
    // Works through the CDC that owns the handle, so a destination made by the global
    // CreateCompatibleDC, which sets no owner, gives FALSE.
    CDC* d = CDC::FromHandle(dest);
    return d != nullptr ? d->BitBlt(x, y, width, height, CDC::FromHandle(source), sx, sy, rop) : FALSE;
}

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* source, int sx, int sy, DWORD rop) {
    return StretchBlt(x, y, width, height, source, sx, sy, width, height, rop);
}

BOOL CDC::StretchBlt(int x, int y, int width, int height, CDC* source, int sx, int sy, int sw, int sh, DWORD rop) {
    if (m_hDC == nullptr) return FALSE;
    // These operations need no source, so they are passed on before the source is checked and a
    // null source is fine for them.
    switch (rop) {
    case PATCOPY:
    case PATINVERT:
    case DSTINVERT:
    case BLACKNESS:
    case WHITENESS: return PatBlt(x, y, width, height, rop);
    default: break;
    }
    HDC src = source != nullptr ? source->m_hDC : nullptr;
    if (src == nullptr || src->bitmap == nullptr || sw == 0 || sh == 0) return FALSE;
    if (rop == SRCCOPY) {
        cairo_t* cr = m_hDC->cr;
        HBITMAP sb = src->bitmap;
        cairo_save(cr);
        cairo_rectangle(cr, x, y, width, height);
        cairo_clip(cr);
        // SRCCOPY goes through cairo and so works on windows, printers and bitmaps alike; the
        // other operations need the destination's pixels in memory.
        cairo_pattern_t* pattern = cairo_pattern_create_for_surface(sb->surface);
        cairo_matrix_t m;
        // From the destination's user space to the source bitmap's pixels.
        cairo_matrix_init_identity(&m);
        if (sb->bottomUp) {
            cairo_matrix_translate(&m, 0, sb->height);
            cairo_matrix_scale(&m, 1, -1);
        }
        cairo_matrix_translate(&m, sx + src->viewport.x, sy + src->viewport.y);
        // The step added last is applied first. Copying 100 source pixels from 10 onto 50 at x =
        // 100, the point 110 becomes 10, then 20 after the scale by 2, then 30 in the source.
        cairo_matrix_scale(&m, static_cast<double>(sw) / width, static_cast<double>(sh) / height);
        cairo_matrix_translate(&m, -x, -y);
        cairo_pattern_set_matrix(pattern, &m);
        // Smoothing is for HALFTONE with a real change of size; an unscaled copy keeps its pixels
        // exact.
        bool smooth = m_hDC->stretchMode == HALFTONE && (sw != width || sh != height);
        cairo_pattern_set_filter(pattern, smooth ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
        cairo_set_source(cr, pattern);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_pattern_destroy(pattern);
        cairo_restore(cr);
        return TRUE;
    }
    // The remaining operations combine with the pixels already there, which softwareBlt can read
    // from a selected bitmap alone.
    if (m_hDC->bitmap == nullptr) return FALSE;
    switch (rop) {
    case SRCAND:
        return softwareBlt(m_hDC, x, y, width, height, src, sx, sy, sw, sh,
                           [](uint32_t s, uint32_t d) { return s & d; });
    case SRCPAINT:
        return softwareBlt(m_hDC, x, y, width, height, src, sx, sy, sw, sh,
                           [](uint32_t s, uint32_t d) { return s | d; });
    case SRCINVERT:
        return softwareBlt(m_hDC, x, y, width, height, src, sx, sy, sw, sh,
                           [](uint32_t s, uint32_t d) { return s ^ d; });
    case NOTSRCCOPY:
        return softwareBlt(m_hDC, x, y, width, height, src, sx, sy, sw, sh, [](uint32_t s, uint32_t) { return ~s; });
    default: return FALSE;
    }
}

BOOL CDC::PatBlt(int x, int y, int width, int height, DWORD rop) {
    if (m_hDC == nullptr) return FALSE;
    CRect r(x, y, x + width, y + height);
    // Negative sizes are turned round here, so the code below can take the width and height as
    // positive.
    r.NormalizeRect();
    COLORREF brush = m_hDC->brush != nullptr ? m_hDC->brush->colour : 0;
    switch (rop) {
    case PATCOPY:
        // Painting with no brush or a hollow one succeeds without changing anything.
        if (m_hDC->brush == nullptr || m_hDC->brush->hollow) return TRUE;
        FillSolidRect(&r, brush);
        return TRUE;
    case BLACKNESS: FillSolidRect(&r, 0); return TRUE;
    case WHITENESS: FillSolidRect(&r, 0xFFFFFF); return TRUE;
    case PATINVERT:
    case DSTINVERT: {
        // Inverting the destination is the same as combining it with white, so both operations
        // share the code below.
        COLORREF colour = rop == DSTINVERT ? 0xFFFFFF : brush;
        if (m_hDC->bitmap != nullptr) {
            uint32_t p = pixelOf(colour);
            return softwareBlt(m_hDC, r.left, r.top, r.Width(), r.Height(), nullptr, 0, 0, 1, 1,
                               [p](uint32_t, uint32_t d) { return d ^ p; });
        }
        // A client context draws on a scratch surface, so an inversion meant for the screen is
        // handed to the window instead, in window coordinates with the viewport added. Repaint
        // contexts skip this and draw directly.
        if (m_hDC->window != nullptr && !m_hDC->paint) {
            CRect onWindow = r;
            onWindow.OffsetRect(m_hDC->viewport.x, m_hDC->viewport.y);
            m_hDC->window->InvertOverlay(onWindow, colour);
            return TRUE;
        }
        cairo_t* cr = m_hDC->cr;
        cairo_save(cr);
        // Cairo has no exclusive or. For white the difference gives the same result: 200 becomes
        // 255 - 200 = 55, which is also 200 ^ 255.
        cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
        setColour(cr, colour);
        cairo_rectangle(cr, r.left, r.top, r.Width(), r.Height());
        cairo_fill(cr);
        cairo_restore(cr);
        return TRUE;
    }
    default: return FALSE;
    }
}

int CDC::StartDoc(const DOCINFO*) {
    if (m_hDC == nullptr || m_hDC->printing) return -1;
    // The callback runs before the printing flag is set, so a refused start leaves the context as
    // it was and StartDoc can be tried again.
    if (m_hDC->startDocument && !m_hDC->startDocument()) return -1;
    m_hDC->printing = true;
    return 1;
}

int CDC::StartPage() { return m_hDC != nullptr && m_hDC->printing ? 1 : -1; }

int CDC::EndPage() {
    if (m_hDC == nullptr || !m_hDC->printing) return -1;
    // Emits the page and leaves the surface ready for a blank next one.
    if (m_hDC->printSurface != nullptr) cairo_show_page(m_hDC->cr);
    return 1;
}

int CDC::EndDoc() {
    if (m_hDC == nullptr || !m_hDC->printing) return -1;
    m_hDC->printing = false;
    // Hands over pending drawing but doesn't complete the PDF; deleting the context does that.
    if (m_hDC->printSurface != nullptr) cairo_surface_flush(m_hDC->printSurface);
    return 1;
}

// Ends the printing state and nothing more; the surface lives on until the context is deleted.
int CDC::AbortDoc() {
    if (m_hDC == nullptr) return -1;
    m_hDC->printing = false;
    return 1;
}

bool CDC::IsPrinting() const { return m_hDC != nullptr && m_hDC->printing; }

int CDC::GetDeviceCaps(int index) const {
    if (m_hDC == nullptr) return 0;
    int w = 0, h = 0;
    if (m_hDC->bitmap != nullptr) w = m_hDC->bitmap->width, h = m_hDC->bitmap->height;
    cairo_surface_t* target = cairo_get_target(m_hDC->cr);
    if (m_hDC->printSurface != nullptr) {
        double x1, y1, x2, y2;
        // On a PDF without further clipping these extents are the page in points, which fits the
        // 72 units an inch reported below. A clip in force makes the reported size smaller.
        cairo_clip_extents(m_hDC->cr, &x1, &y1, &x2, &y2);
        w = static_cast<int>(x2 - x1), h = static_cast<int>(y2 - y1);
    } else if (m_hDC->bitmap == nullptr && cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_IMAGE) {
        w = cairo_image_surface_get_width(target), h = cairo_image_surface_get_height(target);
    }
    switch (index) {
    case HORZRES:
    case PHYSICALWIDTH: return w;
    case VERTRES:
    case PHYSICALHEIGHT: return h;
    case BITSPIXEL: return 32;
    case LOGPIXELSX:
    case LOGPIXELSY: return m_hDC->printSurface != nullptr ? 72 : 96;
    default: return 0;
    }
}

CDC* CreatePdfPrinterDC(const char* path, double widthPoints, double heightPoints) {
    if (path == nullptr) return nullptr;
    cairo_surface_t* surface = cairo_pdf_surface_create(path, widthPoints, heightPoints);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        // Cairo returns an error object rather than null, and it is released in the same way.
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_t* cr = cairo_create(surface);
    auto* dc = new CDC(cr);
    dc->m_hDC->ownsCr = true;
    // The context takes over this reference and DeleteDC releases it. The caller deletes the
    // returned CDC, which also completes the file.
    dc->m_hDC->printSurface = surface;
    return dc;
}

namespace {

// Where a PDF named at the document's start goes: kept in memory until the file is open.
struct PdfSink {
    std::string pending;
    int fd = -1;
    bool failed = false;
};

bool writeAll(int fd, const unsigned char* data, size_t length) {
    while (length > 0) {
        const ssize_t n = ::write(fd, data, length);
        // A write interrupted by a signal is simply repeated; a short write continues with the
        // remaining bytes.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        length -= size_t(n);
    }
    return true;
}

// Cairo's output callback. Bytes collect in memory while no file is open and go straight to the
// file afterwards. A failure is remembered, so nothing more is written after a gap.
cairo_status_t writePdf(void* closure, const unsigned char* data, unsigned int length) {
    auto* sink = static_cast<PdfSink*>(closure);
    if (sink->failed) return CAIRO_STATUS_WRITE_ERROR;
    if (sink->fd < 0) {
        sink->pending.append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
    }
    if (!writeAll(sink->fd, data, length)) sink->failed = true;
    return sink->failed ? CAIRO_STATUS_WRITE_ERROR : CAIRO_STATUS_SUCCESS;
}

// Runs when cairo drops the surface's user data, after the last output, so the file is still open
// for the end of the PDF. If no document was started, the collected bytes are discarded with the
// sink.
void closePdf(void* closure) {
    auto* sink = static_cast<PdfSink*>(closure);
    if (sink->fd >= 0) ::close(sink->fd);
    delete sink;
}

// Cairo identifies user data by the key's address; its content doesn't matter.
const cairo_user_data_key_t kPdfSinkKey{};

}  // namespace

CDC* CreatePdfPrinterDC(std::function<std::string()> startDocument, double widthPoints, double heightPoints) {
    if (!startDocument) return nullptr;
    auto* sink = new PdfSink;
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(&writePdf, sink, widthPoints, heightPoints);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_set_user_data(surface, &kPdfSinkKey, sink, &closePdf) != CAIRO_STATUS_SUCCESS) {
        // The surface goes first, because destroying it may still call writePdf with this sink.
        cairo_surface_destroy(surface);
        delete sink;
        return nullptr;
    }
    cairo_t* cr = cairo_create(surface);
    auto* dc = new CDC(cr);
    dc->m_hDC->ownsCr = true;
    dc->m_hDC->printSurface = surface;
    // The sink is held by a bare pointer: the surface owns it, and both are kept by the same
    // device context.
    dc->m_hDC->startDocument = [sink, ask = std::move(startDocument)]() {
        // A later document on this context goes on in the same file without asking for a path
        // again.
        if (sink->fd >= 0) return true;
        const std::string path = ask();
        if (path.empty()) return false;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0) return false;
        sink->fd = fd;
        // The bytes collected so far are the beginning of the PDF and must reach the file before
        // cairo sends more.
        if (!writeAll(fd, reinterpret_cast<const unsigned char*>(sink->pending.data()), sink->pending.size()))
            sink->failed = true;
        sink->pending.clear();
        return !sink->failed;
    };
    return dc;
}

CPaintDC::CPaintDC(CWnd* window) {
    cairo_t* cr = window != nullptr ? window->GetPaintContext() : nullptr;
    cairo_surface_t* scratch = nullptr;
    if (cr == nullptr) {
        // Outside a paint there is nothing to draw on; a scratch surface keeps callers safe.
        scratch = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
        cr = cairo_create(scratch);
        // The cairo context holds its own reference, so the surface lives until that context is
        // destroyed. The pointer serves below just as a sign that a scratch was made.
        cairo_surface_destroy(scratch);
    }
    AttachWindow(window, cr);
    m_hDC->paint = true;
    // The window's paint context belongs to the window; the scratch context is destroyed with this
    // object.
    m_hDC->ownsCr = scratch != nullptr;
    m_ps.hdc = m_hDC;
    if (window != nullptr) window->GetClientRect(&m_ps.rcPaint);
}

CClientDC::CClientDC(CWnd* window) {
    CRect client;
    if (window != nullptr) window->GetClientRect(&client);
    m_scratch =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, std::max(1, client.Width()), std::max(1, client.Height()));
    AttachWindow(window, cairo_create(m_scratch));
    m_hDC->ownsCr = true;
}

CClientDC::~CClientDC() {
    // Releases the cairo context before its surface. The base destructor's own DeleteDC then finds
    // no handle.
    DeleteDC();
    cairo_surface_destroy(m_scratch);
}
