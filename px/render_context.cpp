/*
 * Draws rectangles, textures, lines and text on a cairo surface, writing opaque fills straight
 * into its pixels where it can. Coordinates are logical: each drawing method adds the translation,
 * and cairo's matrix holds only the scale. The clip is kept beside cairo's and handed over again
 * at every change. Because two paths write the same memory, cairo is flushed before a direct write
 * and told of it afterwards. The texture variant draws into a private buffer and copies it to the
 * texture on destruction.
 */
#include "px/render_context.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>

#include "px/font.h"
#include "px/pixels.h"
#include "px/texture.h"

namespace {

// A platform colour (red in the low byte) as the premultiplied ARGB word of the pixels.
uint32_t opaque_argb(uint32_t colour) {
    // Swaps red and blue and ignores the colour's own alpha: 0x00332211 becomes 0xFF112233. At
    // full alpha, premultiplying changes nothing.
    return 0xFF000000u | (colour & 0xFFu) << 16 | (colour & 0xFF00u) | (colour >> 16 & 0xFFu);
}

// cairo takes colours that are not premultiplied, as fractions of 1. With opaque set the colour's
// alpha is ignored.
void set_source(cairo_t* cr, uint32_t colour, bool opaque) {
    const color c(colour);
    cairo_set_source_rgba(cr, c.r() / 255.0, c.g() / 255.0, c.b() / 255.0, opaque ? 1.0 : c.a() / 255.0);
}

// NaN is not whole, so it never reaches the conversion to int in device().
bool whole(double v) { return std::floor(v) == v; }

// Device pixels of a logical coordinate, kept within int range.
int32_t device(double v, double scale) { return int32_t(std::clamp(v * scale, double(INT_MIN), double(INT_MAX))); }

px_pixel_record surface_pixels(cairo_surface_t* surface) {
    px_pixel_record p;
    p.pixels = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface));
    p.width = cairo_image_surface_get_width(surface);
    p.height = cairo_image_surface_get_height(surface);
    // cairo counts the stride in bytes, the record in 32-bit pixels.
    p.stride = cairo_image_surface_get_stride(surface) / 4;
    return p;
}

}  // namespace

void px_render_context::draw_custom(const rect&, const uint8_t* first, uint32_t first_length, const uint8_t* second,
                                    uint32_t second_length, px_custom_draw_fn callback) {
    if (callback) callback(this, first, first_length, second, second_length);
}

// Takes its own reference, so the caller may drop the surface while the context lives.
cairo_render_context::cairo_render_context(cairo_surface_t* surface, const rect& clip, double scale)
    : surface_(cairo_surface_reference(surface)), scale_(scale) {
    start(clip);
}

// The surface lies over the caller's pixels without copying them, so they must outlive the
// context. The new surface's only reference is the one the destructor gives back.
cairo_render_context::cairo_render_context(const px_pixel_record& pixels, const rect& clip, double scale)
    : surface_(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.pixels), CAIRO_FORMAT_ARGB32,
                                                   pixels.width, pixels.height, pixels.stride * 4)),
      scale_(scale) {
    start(clip);
}

// The scale is set before the clip, so that the clip is in logical units too.
void cairo_render_context::start(const rect& clip) {
    pixels_ = surface_pixels(surface_);
    if (!pixels_.pixels) pixels_ = {};  // a surface in error has no pixels
    cr_ = cairo_create(surface_);
    if (scale_ != 1.0) cairo_scale(cr_, scale_, scale_);
    clip_ = clip;
    apply_clip();
}

cairo_render_context::~cairo_render_context() {
    cairo_destroy(cr_);
    cairo_surface_flush(surface_);
    cairo_surface_destroy(surface_);
}

// cairo can only narrow a clip, so it is reset and set anew; otherwise restore() could not widen
// it.
void cairo_render_context::apply_clip() {
    cairo_reset_clip(cr_);
    // An empty clip excludes everything; cairo takes no rectangle of negative size.
    const double w = std::max(0.0, clip_.width()), h = std::max(0.0, clip_.height());
    cairo_rectangle(cr_, clip_.left, clip_.top, w, h);
    cairo_clip(cr_);
}

// Affects later calls only; the clip already set stays where it is.
void cairo_render_context::translate(double dx, double dy) {
    translation_.x += dx;
    translation_.y += dy;
}

// The rectangle is translated first, because clip_ is kept in untranslated coordinates.
void cairo_render_context::intersect_clip(const rect& r) {
    const rect moved{r.left + translation_.x, r.top + translation_.y, r.right + translation_.x,
                     r.bottom + translation_.y};
    clip_ = rect_intersection(clip_, moved);
    apply_clip();
}

void cairo_render_context::save() { saved_.push_back({translation_, clip_}); }

// Pairs with save() on a stack of its own, not cairo's. Without a matching save it does nothing.
void cairo_render_context::restore() {
    if (saved_.empty()) return;
    translation_ = saved_.back().translation;
    clip_ = saved_.back().clip;
    saved_.pop_back();
    apply_clip();
}

// False, with out untouched, when the surface has no pixels. The record ignores translation and
// clip, which the caller has to apply.
bool cairo_render_context::lock_pixels(px_pixel_record& out) {
    if (!pixels_.pixels) return false;
    cairo_surface_flush(surface_);
    cairo_surface_mark_dirty(surface_);
    out = pixels_;
    return true;
}

void cairo_render_context::fill_rect(const rect& r, const px_fill& fill) {
    const rect translated{r.left + translation_.x, r.top + translation_.y, r.right + translation_.x,
                          r.bottom + translation_.y};
    const rect clipped = rect_intersection(translated, clip_);
    if (clipped.empty()) return;
    // The texture gets the whole rectangle, not the clipped one: its image is laid out from the
    // rectangle's corner, and cairo's clip cuts the rest.
    if (fill.texture != 0) {
        fill_texture(translated, fill);
        return;
    }
    // Edges that fall between pixels after scaling are cut down to whole ones: at scale 1.5 an
    // edge at 3 becomes 4. Two rectangles sharing that edge get the same 4, so they neither
    // overlap nor leave a gap.
    if ((fill.colour >> 24) == 0xFF && whole(clipped.left) && whole(clipped.top) && whole(clipped.right) &&
        whole(clipped.bottom) && pixels_.pixels) {
        // Opaque on whole units: straight into memory, clamped to the buffer whatever the clip.
        const int32_t left = std::max(0, device(clipped.left, scale_));
        const int32_t top = std::max(0, device(clipped.top, scale_));
        const int32_t right = std::min(pixels_.width, device(clipped.right, scale_));
        const int32_t bottom = std::min(pixels_.height, device(clipped.bottom, scale_));
        if (left >= right || top >= bottom) return;
        // Pending cairo drawing has to land first, or it could later cover the fill.
        cairo_surface_flush(surface_);
        px_fill_pixels(pixels_.pixels, pixels_.stride, left, top, opaque_argb(fill.colour), right - left, bottom - top);
        cairo_surface_mark_dirty_rectangle(surface_, left, top, right - left, bottom - top);
        return;
    }
    // Translucent colours and fractional edges need blending, which cairo does.
    cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
    set_source(cr_, fill.colour, false);
    cairo_rectangle(cr_, clipped.left, clipped.top, clipped.width(), clipped.height());
    cairo_fill(cr_);
}

void cairo_render_context::fill_texture(const rect& translated, const px_fill& fill) {
    // The double-size image serves only a scale of exactly 2 and only when it has pixels;
    // otherwise the single-size one is used.
    const bool use_2x = scale_ == 2.0 && px_texture_pixels(fill.texture, px_texture_2x).pixels;
    const int32_t variant = use_2x ? px_texture_2x : px_texture_1x;
    // White means no tint. The tint is asked for with full alpha, since the fill's alpha is
    // applied once, when painting.
    cairo_surface_t* image = (fill.colour & 0xFFFFFF) != 0xFFFFFF
                                 ? px_texture_tinted_surface(fill.texture, variant, fill.colour | 0xFF000000u)
                                 : px_texture_surface(fill.texture, variant);
    if (!image) return;  // not loaded yet, or no such texture
    vec2 offset = fill.offset, size = fill.size;
    // offset and size are given in pixels of the single-size image.
    if (use_2x) {
        offset = {offset.x * scale_, offset.y * scale_};
        size = {size.x * scale_, size.y * scale_};
    }
    // The source rectangle runs from offset to size, in the image's pixels.
    const double source_w = size.x - offset.x, source_h = size.y - offset.y;
    // Written as negations so that NaN is refused as well.
    if (!(source_w > 0) || !(source_h > 0)) return;
    cairo_matrix_t m;
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(image);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_BILINEAR);
    if (fill.mode != 0) {
        // Tiles one device pixel per image pixel from the rectangle's top-left corner.
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
        // A pattern matrix leads from user space to the image. At scale 2 with left 10 and offset
        // 0, x = 10 gives 2 * 10 - 20 = 0 and x = 11 gives 2: two image pixels on two device
        // pixels.
        cairo_matrix_init(&m, scale_, 0, 0, scale_, offset.x - translated.left * scale_,
                          offset.y - translated.top * scale_);
    } else {
        // Stretches the source rectangle over the whole rectangle.
        if (translated.empty()) {
            cairo_pattern_destroy(pattern);
            return;
        }
        // Repeats the edge pixels outwards, so that bilinear filtering does not fade the border to
        // transparent.
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
        // Image pixels per logical unit: a source 32 wide over a rectangle 64 wide gives 0.5. The
        // left edge then maps to offset.x and the right edge to size.x.
        const double sx = source_w / translated.width(), sy = source_h / translated.height();
        cairo_matrix_init(&m, sx, 0, 0, sy, offset.x - translated.left * sx, offset.y - translated.top * sy);
    }
    cairo_pattern_set_matrix(pattern, &m);
    // Confines the extra clip and the pattern source to this fill.
    cairo_save(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
    cairo_rectangle(cr_, translated.left, translated.top, translated.width(), translated.height());
    cairo_clip(cr_);
    cairo_set_source(cr_, pattern);
    cairo_paint_with_alpha(cr_, (fill.colour >> 24) / 255.0);
    cairo_restore(cr_);
    cairo_pattern_destroy(pattern);
}

// The line is one logical unit wide, centred on its points. At scale 1 a horizontal line at y =
// 10.5 fills row 10, while one at y = 10 is spread over rows 9 and 10.
void cairo_render_context::draw_line(vec2 p0, vec2 p1, uint32_t colour) {
    cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
    set_source(cr_, colour, false);
    cairo_set_line_width(cr_, 1.0);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
    cairo_move_to(cr_, p0.x + translation_.x, p0.y + translation_.y);
    cairo_line_to(cr_, p1.x + translation_.x, p1.y + translation_.y);
    cairo_stroke(cr_);
}

// The point is the layout's top-left corner, not the baseline. The colour's alpha is ignored.
void cairo_render_context::draw_text(const px_font* font, vec2 point, uint32_t colour, std::string_view text) {
    if (!font || text.empty() || clip_.empty()) return;
    PangoLayout* layout = pango_cairo_create_layout(cr_);
    px_font_layout_setup(layout, font);
    // Line breaks in the text do not start a new line.
    pango_layout_set_single_paragraph_mode(layout, TRUE);
    pango_layout_set_text(layout, text.data(), int(std::min<size_t>(text.size(), INT_MAX)));
    cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
    set_source(cr_, colour, true);
    cairo_move_to(cr_, point.x + translation_.x, point.y + translation_.y);
    pango_cairo_show_layout(cr_, layout);
    // Drops the current point left by cairo_move_to, so that it does not become part of the next
    // path.
    cairo_new_path(cr_);
    g_object_unref(layout);
}

namespace {

// The pixels of a texture context, a base of its own so that they outlive the cairo surface over
// them (bases go after the members and the later bases).
struct texture_buffer {
    std::unique_ptr<uint32_t[]> buffer;
};

// Draws into a buffer of its own; the texture takes the pixels when the context goes. Holds a
// reference so that the texture outlives it.
class texture_render_context : private texture_buffer, public cairo_render_context {
public:
    // texture_buffer is the first base, so buffer already holds the pixels when the second base
    // takes its address. The clip covers the whole texture in logical units: 200 pixels at scale 2
    // are 100.
    texture_render_context(int32_t texture, ipoint size, std::unique_ptr<uint32_t[]> pixels, double scale)
        : texture_buffer{std::move(pixels)}, cairo_render_context(px_pixel_record{buffer.get(), size.x, size.y, size.x},
                                                                  rect{0, 0, size.x / scale, size.y / scale}, scale),
          texture_(texture), size_(size) {
        px_retain_texture(texture_);
    }
    // Runs while the cairo base still exists, so the flush can reach the buffer. The reference is
    // released last, after the texture has been written.
    ~texture_render_context() override {
        px_pixel_record p;
        lock_pixels(p);  // flushes what cairo still holds
        const px_pixel_record target = px_texture_pixels(texture_, px_texture_1x);
        // If the texture has lost its pixels or changed size meanwhile, the drawing is discarded.
        if (target.pixels && target.width == size_.x && target.height == size_.y) {
            px_copy_pixels(target.pixels, target.stride, 0, 0, buffer.get(), size_.x, 0, 0, size_.x, size_.y);
            px_texture_pixels_changed(texture_);
        }
        px_release_texture(texture_);
    }

private:
    int32_t texture_;
    ipoint size_;
};

}  // namespace

// Null when the texture has no single-size pixels or the scale is zero, negative, infinite or NaN.
// The caller owns the result, and deleting it is what updates the texture.
px_render_context* texture_render_context_new(int32_t texture, double scale) {
    const px_pixel_record target = px_texture_pixels(texture, px_texture_1x);
    if (!target.pixels || !(scale > 0) || !std::isfinite(scale)) return nullptr;
    // The trailing () zeroes the buffer: drawing starts from transparent, not from the texture's
    // present content.
    std::unique_ptr<uint32_t[]> buffer(new uint32_t[size_t(target.width) * size_t(target.height)]());
    return new texture_render_context(texture, {target.width, target.height}, std::move(buffer), scale);
}
