/*
 * Turns text into a Pango layout with a drawing offset, and can convert that layout into path
 * figures. The font and family classes check their arguments on construction and keep the result
 * as a status instead of throwing. LayOutText does the shared work: it decodes the string, applies
 * font and format, measures the result and works out where its top left corner goes.
 * AppendTextPath runs it on a scratch cairo context, lets cairo trace the glyphs and copies the
 * outline into a GraphicsPath. A vertical layout is computed as if horizontal, and whoever draws
 * it must apply the rotation.
 */
#include "lumidrafts/platform/imaging/text.h"

#include "lumidrafts/platform/imaging/codec_detail.h"
#include "lumidrafts/platform/imaging/graphics_path.h"
#include "lumidrafts/platform/imaging/program_fonts.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <cmath>

namespace Gdiplus {

// Only a null or empty name fails here; whether a font of that name is installed is not looked up.
FontFamily::FontFamily(const wchar_t* name, void*) : status_(Ok) {
    if (!name || !*name) {
        status_ = FontFamilyNotFound;
        return;
    }
    wide_ = name;
    name_ = detail::WideToUtf8(name);
}

// Built on the first call and shared from then on; the caller must not delete the pointer.
const FontFamily* FontFamily::GenericSansSerif() {
    static const FontFamily f(L"Sans");
    return &f;
}

const FontFamily* FontFamily::GenericSerif() {
    static const FontFamily f(L"Serif");
    return &f;
}

const FontFamily* FontFamily::GenericMonospace() {
    static const FontFamily f(L"Monospace");
    return &f;
}

// The buffer holds 32 characters, so a longer name is cut to 31 plus the terminator. The name is
// written even when the status returned is an error.
Status FontFamily::GetFamilyName(wchar_t name[32], uint16_t) const {
    if (!name) return InvalidParameter;
    size_t n = std::min<size_t>(wide_.size(), 31);
    wide_.copy(name, n);
    name[n] = 0;
    return status_;
}

Font::Font(const FontFamily* family, REAL emSize, int style, Unit unit)
    : family_(family ? *family : FontFamily()), size_(emSize), style_(style), unit_(unit) {
    // A missing family is reported ahead of a bad size. Writing the test as !(emSize > 0) also
    // rejects NaN, which emSize <= 0 would let through.
    status_ = !family || !family->IsAvailable() ? FontFamilyNotFound : !(emSize > 0) ? InvalidParameter : Ok;
}

Font::Font(const wchar_t* name, REAL emSize, int style, Unit unit, void*)
    : family_(name), size_(emSize), style_(style), unit_(unit) {
    status_ = !family_.IsAvailable() ? FontFamilyNotFound : !(emSize > 0) ? InvalidParameter : Ok;
}

Status Font::GetFamily(FontFamily* family) const {
    if (!family) return InvalidParameter;
    *family = family_;
    return Ok;
}

// Converts the size to pixels, then applies a fixed line spacing factor instead of the family's
// own metrics: 12 points at 96 dpi give 16 pixels and a height of 18.4. Units not listed are taken
// as pixels already.
REAL Font::GetHeight(REAL dpi) const {
    REAL px = unit_ == UnitPoint        ? size_ * dpi / 72
              : unit_ == UnitInch       ? size_ * dpi
              : unit_ == UnitMillimeter ? size_ * dpi / 25.4f
              : unit_ == UnitDocument   ? size_ * dpi / 300
                                        : size_;
    return px * 1.15f;
}

const StringFormat* StringFormat::GenericDefault() {
    static const StringFormat f;
    return &f;
}

const StringFormat* StringFormat::GenericTypographic() {
    static const StringFormat f(StringFormatFlagsNoClip | StringFormatFlagsNoFitBlackBox);
    return &f;
}

namespace detail {

// A negative length means the text is null-terminated; otherwise length characters must be
// readable. An embedded null still ends the text, because the copy is passed on through c_str().
std::string WideTextToUtf8(const wchar_t* text, int length) {
    if (!text) return {};
    if (length < 0) return WideToUtf8(text);
    std::wstring w(text, size_t(length));
    return WideToUtf8(w.c_str());
}

TextLayout::~TextLayout() {
    if (layout) g_object_unref(layout);
}

// Fails only for a size that is not positive, before anything is allocated, so out.layout is then
// still unset. On success out owns the layout and its destructor releases it.
bool LayOutText(cairo_t* cr, const wchar_t* text, int length, const std::string& family, int style, REAL emSize,
                const RectF& rect, bool atPoint, const StringFormat* format, bool antialias, TextLayout& out) {
    if (!(emSize > 0)) return false;
    AddProgramFonts();
    const StringFormat& f = format ? *format : *StringFormat::GenericDefault();
    std::string utf8 = WideTextToUtf8(text, length);
    if (f.GetHotkeyPrefix() != HotkeyPrefixNone) {
        std::string s;
        // A '&' is dropped and the character after it kept as it is: "&File" becomes "File" and
        // "a&&b" becomes "a&b". A '&' at the very end stays.
        for (size_t i = 0; i < utf8.size(); ++i) {
            if (utf8[i] == '&' && i + 1 < utf8.size()) ++i;
            s += utf8[i];
        }
        utf8 = s;
    }
    out.vertical = (f.GetFormatFlags() & StringFormatFlagsDirectionVertical) != 0;
    RectF r = rect;
    // Vertical text is laid out in a box with the sides swapped and its origin at zero; the
    // caller's translation supplies the real position.
    if (out.vertical) r = RectF(0, 0, rect.Height, rect.Width);
    out.layout = pango_cairo_create_layout(cr);
    PangoContext* ctx = pango_layout_get_context(out.layout);
    cairo_font_options_t* fo = cairo_font_options_create();
    cairo_font_options_set_antialias(fo, antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
    cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
    // Without metric hinting, advances are not rounded to whole pixels, so the measured width
    // follows the font size smoothly.
    cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(ctx, fo);
    cairo_font_options_destroy(fo);
    // The layout has to be told that its context's font options changed, or it may keep results
    // computed with the old ones.
    pango_layout_context_changed(out.layout);
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, family.c_str());
    pango_font_description_set_weight(desc, (style & FontStyleBold) ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(desc, (style & FontStyleItalic) ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    // An absolute size is in device units, not points, so emSize is not scaled by a resolution
    // again.
    pango_font_description_set_absolute_size(desc, double(emSize) * PANGO_SCALE);
    pango_layout_set_font_description(out.layout, desc);
    pango_font_description_free(desc);
    if (style & (FontStyleUnderline | FontStyleStrikeout)) {
        PangoAttrList* attrs = pango_attr_list_new();
        if (style & FontStyleUnderline) pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        if (style & FontStyleStrikeout) pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
        pango_layout_set_attributes(out.layout, attrs);
        pango_attr_list_unref(attrs);
    }
    pango_layout_set_text(out.layout, utf8.c_str(), int(utf8.size()));
    // Text at a point, or in a rectangle without width, has no line limit and breaks only where
    // the string itself does.
    bool wrap = !atPoint && r.Width > 0 && !(f.GetFormatFlags() & StringFormatFlagsNoWrap);
    bool boxed = !atPoint && r.Width > 0;
    if (boxed) {
        pango_layout_set_width(out.layout, int(r.Width * PANGO_SCALE));
        pango_layout_set_wrap(out.layout, PANGO_WRAP_WORD_CHAR);
        if (!wrap) pango_layout_set_ellipsize(out.layout, PANGO_ELLIPSIZE_NONE);
        pango_layout_set_alignment(out.layout, f.GetAlignment() == StringAlignmentCenter ? PANGO_ALIGN_CENTER
                                               : f.GetAlignment() == StringAlignmentFar  ? PANGO_ALIGN_RIGHT
                                                                                         : PANGO_ALIGN_LEFT);
        StringTrimming t = f.GetTrimming();
        if (r.Height > 0 && (t == StringTrimmingEllipsisCharacter || t == StringTrimmingEllipsisWord ||
                             t == StringTrimmingEllipsisPath)) {
            // Pango heeds the height only when ellipsizing; lines that don't fit are then cut and
            // marked with an ellipsis.
            pango_layout_set_height(out.layout, int(r.Height * PANGO_SCALE));
            pango_layout_set_ellipsize(out.layout,
                                       t == StringTrimmingEllipsisPath ? PANGO_ELLIPSIZE_MIDDLE : PANGO_ELLIPSIZE_END);
        }
        // Dropping the width lets a line run past the rectangle; its alignment is then done by the
        // offset below.
        if (!wrap) pango_layout_set_width(out.layout, -1);
    }
    PangoRectangle logical;
    pango_layout_get_extents(out.layout, nullptr, &logical);
    out.left = REAL(logical.x) / PANGO_SCALE;
    out.top = REAL(logical.y) / PANGO_SCALE;
    out.width = REAL(logical.width) / PANGO_SCALE;
    out.height = REAL(logical.height) / PANGO_SCALE;
    // With a width set, Pango has already aligned each line inside it, and shifting by the free
    // space too would align twice.
    bool aligned = boxed && wrap;
    if (aligned) {
        out.offsetX = r.X;
    } else {
        REAL span = atPoint ? 0 : r.Width;
        // A point has no span, so free is minus the text width: 40 wide text at X 100 starts at 80
        // when centred and at 60 when far.
        REAL free = span - out.width;
        out.offsetX = f.GetAlignment() == StringAlignmentCenter ? r.X + free / 2
                      : f.GetAlignment() == StringAlignmentFar  ? r.X + free
                                                                : r.X;
    }
    REAL vspan = atPoint || r.Height <= 0 ? 0 : r.Height;
    REAL vfree = vspan - out.height;
    out.offsetY = f.GetLineAlignment() == StringAlignmentCenter ? r.Y + vfree / 2
                  : f.GetLineAlignment() == StringAlignmentFar  ? r.Y + vfree
                                                                : r.Y;
    return true;
}

Status AppendTextPath(GraphicsPath& path, const wchar_t* text, int length, const FontFamily& family, int style,
                      REAL emSize, const RectF& layout, bool atPoint, const StringFormat* format) {
    if (!family.IsAvailable()) return FontFamilyNotFound;
    // An unbounded scratch surface: on a bounded one cairo leaves out the glyphs that lie far
    // outside it, so text placed lower or further right came back as an empty path.
    cairo_surface_t* s = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
    cairo_t* cr = cairo_create(s);
    // The context holds its own reference, so the surface lives until cairo_destroy(cr).
    cairo_surface_destroy(s);
    Status result = Ok;
    {
        TextLayout tl;
        if (!LayOutText(cr, text, length, family.Utf8Name(), style, emSize, layout, atPoint, format, true, tl)) {
            cairo_destroy(cr);
            return InvalidParameter;
        }
        if (tl.vertical) {
            // The origin moves to the rectangle's top right corner and turns clockwise, so lines
            // run down and follow each other leftwards. With X 10, Width 50 and Y 5, layout point
            // (3, 4) lands on (56, 8).
            cairo_translate(cr, layout.X + layout.Width, layout.Y);
            cairo_rotate(cr, M_PI / 2);
        }
        cairo_move_to(cr, tl.offsetX, tl.offsetY);
        pango_cairo_layout_path(cr, tl.layout);
        // cairo_copy_path returns points in the current user space; resetting the matrix first
        // keeps the rotation and translation in them.
        cairo_identity_matrix(cr);
        cairo_path_t* p = cairo_copy_path(cr);
        if (p->status == CAIRO_STATUS_SUCCESS) {
            path.StartFigure();
            // header.length counts the header and its points, so it steps to the next element; the
            // points start at d[1].
            for (int i = 0; i < p->num_data; i += p->data[i].header.length) {
                cairo_path_data_t* d = &p->data[i];
                switch (d->header.type) {
                case CAIRO_PATH_MOVE_TO:
                    path.StartFigure();
                    path.AppendRaw(PointF(REAL(d[1].point.x), REAL(d[1].point.y)), PathPointTypeStart);
                    break;
                case CAIRO_PATH_LINE_TO:
                    path.AppendRaw(PointF(REAL(d[1].point.x), REAL(d[1].point.y)), PathPointTypeLine);
                    break;
                case CAIRO_PATH_CURVE_TO:
                    // The curve's start is the point before it, so only two control points and the
                    // end are appended.
                    for (int k = 1; k <= 3; ++k)
                        path.AppendRaw(PointF(REAL(d[k].point.x), REAL(d[k].point.y)), PathPointTypeBezier);
                    break;
                case CAIRO_PATH_CLOSE_PATH: path.CloseFigure(); break;
                }
            }
        } else {
            result = OutOfMemory;
        }
        cairo_path_destroy(p);
    }
    cairo_destroy(cr);
    return result;
}

}  // namespace detail
}  // namespace Gdiplus
