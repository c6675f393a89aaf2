/*
 * Lays text out with Pango, then draws or measures it. Both routes turn the font size into world
 * units, lay the text out on a throwaway context through the same call, and read the resulting
 * TextLayout, so a measured box follows the layout that drawing uses. Drawing hands Run a bounding
 * box and a callback that shows the layout. The overloads that take a point pass a rectangle of
 * zero size, which stands for text with no box around it.
 */
#include "lumidrafts/platform/imaging/graphics.h"

#include "lumidrafts/platform/imaging/graphics_detail.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cwchar>

namespace Gdiplus {

using detail::MakePattern;
using detail::SolidColorOf;
using detail::TransformedBounds;

// World sizes pass through unchanged. Others are first brought to pixels and then divided by the
// page scaling, so that scaling does not enlarge them: a 24 pixel font under a page scaling of 2
// gives 12.
REAL Graphics::FontWorldSize(const Font& font) const {
    if (font.GetUnit() == UnitWorld) return font.GetSize();
    REAL pixels = font.GetUnit() == UnitPixel || font.GetUnit() == UnitDisplay
                      ? font.GetSize()
                      : font.GetSize() * UnitScale(font.GetUnit());
    return pixels / (UnitScale(pageUnit_) * pageScale_);
}

namespace {

cairo_t* MeasureContext() {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(s);
    // The context holds its own reference to the surface, so this one can be dropped. The caller
    // destroys the context.
    cairo_surface_destroy(s);
    return cr;
}

bool TextAntialias(TextRenderingHint h) {
    // Only the two single-bit hints turn smoothing off; any other hint, the default included,
    // gives antialiased text.
    return h != TextRenderingHintSingleBitPerPixel && h != TextRenderingHintSingleBitPerPixelGridFit;
}

}  // namespace

Status Graphics::DrawString(const wchar_t* text, int length, const Font* font, const RectF& layout,
                            const StringFormat* format, const Brush* brush) {
    if (!text || !font || !brush) return SetStatus(InvalidParameter);
    if (!font->IsAvailable()) return SetStatus(font->GetLastStatus());
    FontFamily family;
    font->GetFamily(&family);
    REAL em = FontWorldSize(*font);
    // Both sides must be zero. A layout with only its width or only its height at zero still
    // counts as a box.
    bool atPoint = layout.Width == 0 && layout.Height == 0;
    bool aa = TextAntialias(textHint_);
    cairo_t* mc = MeasureContext();
    detail::TextLayout tl;
    bool ok =
        detail::LayOutText(mc, text, length, family.Utf8Name(), font->GetStyle(), em, layout, atPoint, format, aa, tl);
    cairo_destroy(mc);
    if (!ok) return SetStatus(InvalidParameter);
    bool clipToBox = !atPoint && !(format && (format->GetFormatFlags() & StringFormatFlagsNoClip)) &&
                     layout.Width > 0 && layout.Height > 0;
    // Glyphs may reach past their logical box, so one em is added on each side: at em 12, a text
    // 100 wide gets 124. Too small a box here would cut ink off in Run.
    RectF ink(tl.offsetX + tl.left - em, tl.offsetY + tl.top - em, tl.width + 2 * em, tl.height + 2 * em);
    // Vertical text is turned, so its line length tl.width runs down the page and its line stack
    // tl.height runs across.
    if (tl.vertical) ink = RectF(layout.X - em, layout.Y - em, layout.Width + tl.height + 2 * em, tl.width + 2 * em);
    RectF bounds = TransformedBounds(ink, DeviceMatrix(false));
    ARGB known = 0;
    bool hasKnown = SolidColorOf(brush, known);
    InterpolationMode interp = interpolation_;
    Matrix shift;
    // Capturing by reference works because Run calls the callback before it returns and does not
    // keep it.
    return Run(bounds, false, known, hasKnown, [&](cairo_t* cr) {
        if (clipToBox) {
            // The box is set in world coordinates, so it turns and scales with the text.
            cairo_rectangle(cr, layout.X, layout.Y, layout.Width, layout.Height);
            cairo_clip(cr);
        }
        cairo_pattern_t* p = MakePattern(cr, brush, interp, shift);
        if (!p) return;
        cairo_set_source(cr, p);
        if (tl.vertical) {
            // The origin moves to the top right corner and turns a quarter clockwise: text then
            // runs downwards and further lines stack to the left.
            cairo_translate(cr, layout.X + layout.Width, layout.Y);
            cairo_rotate(cr, M_PI / 2);
        }
        cairo_move_to(cr, tl.offsetX, tl.offsetY);
        // The layout was made for the measuring context, so it is brought in line with this
        // context's matrix and font options before it is shown.
        pango_cairo_update_layout(cr, tl.layout);
        pango_cairo_show_layout(cr, tl.layout);
        // cairo_set_source took its own reference, so the pattern is released only on behalf of
        // this callback.
        cairo_pattern_destroy(p);
    });
}

Status Graphics::DrawString(const wchar_t* text, int length, const Font* font, const PointF& origin,
                            const StringFormat* format, const Brush* brush) {
    return DrawString(text, length, font, RectF(origin.X, origin.Y, 0, 0), format, brush);
}

Status Graphics::MeasureString(const wchar_t* text, int length, const Font* font, const RectF& layout,
                               const StringFormat* format, RectF* box, int* fitted, int* lines) const {
    if (!text || !font || !box) return SetStatus(InvalidParameter);
    if (!font->IsAvailable()) return SetStatus(font->GetLastStatus());
    FontFamily family;
    font->GetFamily(&family);
    bool atPoint = layout.Width == 0 && layout.Height == 0;
    cairo_t* mc = MeasureContext();
    detail::TextLayout tl;
    bool ok = detail::LayOutText(mc, text, length, family.Utf8Name(), font->GetStyle(), FontWorldSize(*font), layout,
                                 atPoint, format, TextAntialias(textHint_), tl);
    cairo_destroy(mc);
    if (!ok) return SetStatus(InvalidParameter);
    REAL w = tl.width, h = tl.height;
    // Each side is capped only where the box limits it: a text 130 wide in a box 100 wide reports
    // 100, while a width of 0 leaves 130.
    if (!atPoint && layout.Width > 0) w = std::min(w, layout.Width);
    if (!atPoint && layout.Height > 0) h = std::min(h, layout.Height);
    *box = tl.vertical ? RectF(layout.X, layout.Y, h, w) : RectF(tl.offsetX + tl.left, tl.offsetY + tl.top, w, h);
    if (fitted) *fitted = length < 0 ? int(std::wcslen(text)) : length;
    if (lines) *lines = pango_layout_get_line_count(tl.layout);
    return Ok;
}

Status Graphics::MeasureString(const wchar_t* text, int length, const Font* font, const PointF& origin,
                               const StringFormat* format, RectF* box) const {
    return MeasureString(text, length, font, RectF(origin.X, origin.Y, 0, 0), format, box);
}

Status Graphics::MeasureString(const wchar_t* text, int length, const Font* font, const SizeF& size,
                               const StringFormat* format, SizeF* out, int* fitted, int* lines) const {
    if (!out) return SetStatus(InvalidParameter);
    RectF box;
    // A size of 0 by 0 counts as a point, so the text is measured without limits.
    Status s = MeasureString(text, length, font, RectF(0, 0, size.Width, size.Height), format, &box, fitted, lines);
    // On failure *out keeps its earlier value.
    if (s == Ok) *out = SizeF(box.Width, box.Height);
    return s;
}

}  // namespace Gdiplus
